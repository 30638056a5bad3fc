#pragma once

#include <QObject>
#include <QString>

class Defaults;

// The settings the Settings page's controls are bound to, read from and written to the user
// defaults they were made with, each with its standard value for when it is absent or of
// another kind. They are written in every run mode: a demo run writes them too.
class StoredSettings final : public QObject {
    Q_OBJECT

public:
    explicit StoredSettings(Defaults &defaults, QObject *parent = nullptr);

    // "quickAdd.plain": where a line with no date or link goes.
    QString plain() const;
    void setPlain(const QString &raw);
    // "private.relockMinutes".
    qint64 relock() const;
    void setRelock(qint64 minutes);
    // "hide.enabled".
    bool hideOn() const;
    void setHideOn(bool on);
    // "hide.cover".
    QString cover() const;
    void setCover(const QString &raw);
    // "hide.url", stored as typed.
    QString url() const;
    void setURL(const QString &text);
    // "appearance".
    QString appearance() const;
    void setAppearance(const QString &word);
    // "plans.smallJobs".
    bool smallJobs() const;
    void setSmallJobs(bool on);

signals:
    // One of the keys above was written through these defaults.
    void changed();

private:
    Defaults &defaults;
};
