#pragma once

#include <QString>

// The window's one problem sentence, as the model's parts tell it.
class Notices {
public:
    virtual ~Notices() = default;

    // Shows the sentence in place of whatever the problem line showed.
    virtual void tell(const QString &sentence) = 0;
    // Clears the problem line while it still shows this sentence.
    virtual void withdraw(const QString &sentence) = 0;
};
