#pragma once

#include "Intents/QuilloryItem.h"
#include "TaskQueue.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <functional>

// An item on the bus: (id, title, app).
QDBusArgument &operator<<(QDBusArgument &argument, const QuilloryItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, QuilloryItem &item);

// The intents on the user's session bus, where Siri and Shortcuts have no counterpart: the
// object /com/pemvar/quillory/Intents on the connection that holds the application's name.
// Every call first has the bus tell whose it is; a caller of another user, or one the bus cannot
// name, is denied before anything runs. Then the intent runs as in-process callers run it, and
// the reply is sent when it ends. "" stands for an optional parameter left out; dates are the
// texts agents write, read in the intents' zone.
//
// Errors: a missing required parameter or an unreadable date or day gets InvalidArgs, a refusal
// com.pemvar.quillory.Error.Refused with its sentence, anything else Failed.
class IntentBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.pemvar.quillory.Intents")
public:
    static constexpr const char *path = "/com/pemvar/quillory/Intents";
    static constexpr const char *refused = "com.pemvar.quillory.Error.Refused";

    // Exports the object on the bus; showMain brings the main window forward once a search
    // has gone through.
    IntentBus(const QDBusConnection &bus, std::function<void()> showMain, QObject *parent = nullptr);
    ~IntentBus() override;

    // Whether the object is on the bus.
    bool exported() const { return registered; }

public slots:
    QString GetMyDay(const QString &day);
    void Search(const QString &query);
    void OpenItem(const QString &id);
    QString AddReminder(const QString &title, const QString &due, const QString &notes);
    QString AddEvent(const QString &title, const QString &start, const QString &end, bool allDay, const QString &notes);
    QString AddNote(const QString &title, const QString &body);
    QList<QuilloryItem> FindItems(const QString &text);
    QList<QuilloryItem> ItemsForIds(const QStringList &ids);

private:
    // A call's work once its caller passed: the reply's arguments, or the error it throws.
    using Work = std::function<QCoro::Task<QVariantList>()>;
    // Holds back the reply of the call being delivered and answers it when the work has ended.
    void answer(Work work);

    QDBusConnection bus;
    std::function<void()> showMain;
    bool registered = false;
    // Ended first: no call left waiting outlives the object.
    TaskQueue calls;
};
