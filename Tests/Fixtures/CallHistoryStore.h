#pragma once

#include <QString>
#include <QVariant>

namespace Fixtures {

// The system's call history ("CallHistory.storedata" under the current home's Library), made in
// code; ZDATE is stored as given (seconds or nanoseconds since 2001).
class CallHistoryStore {
public:
    explicit CallHistoryStore(bool nameColumn = true);

    struct Call {
        QVariant address;   // text, or invalid for NULL
        double date = 0;
        double duration = 0;
        bool originated = false;
        bool answered = true;
        QVariant name;
    };
    qint64 call(const Call &call);

private:
    QString file;
    bool nameColumn;
};

}
