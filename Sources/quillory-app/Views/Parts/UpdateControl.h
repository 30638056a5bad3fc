#pragma once

#include <QObject>

// What the windows ask of the application's updater, which is made beside the shell: the first
// menu's update check, and the calls the updater held back while quick hide was on. The updater
// stands here from the moment it is made; a run that makes none has no update check.
class UpdateControl : public QObject {
    Q_OBJECT
public:
    // Every window the updater shows carries it: quick hide puts those away but never asks for
    // the user because of them.
    static constexpr const char *windowProperty = "quillory.updater";

    // The run's updater, once made.
    static UpdateControl *current();

    // Whether "Check for Updates…" can start a check now.
    virtual bool canCheck() const = 0;
    virtual void check() = 0;
    // Quick hide has brought the windows back: what the updater held meanwhile goes on.
    virtual void revealed() = 0;

signals:
    // The updater started: "Check for Updates…" can be used.
    void started();

protected:
    UpdateControl();
    ~UpdateControl() override;
};
