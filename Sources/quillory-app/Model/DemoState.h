#pragma once

#include "Model/Observed.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// What only demo runs and the scenario checks use: switches the checks set, records of the
// outside actions a demo run makes instead of performing them, and requests to pages on
// screen. Every run has one, so a page may follow its notices in any run; outside demo runs
// nothing sets it and it stays as made.
class DemoState : public QObject {
    Q_OBJECT
public:
    explicit DemoState(QObject *parent = nullptr);

    // Whether small agent plans may run without review.
    bool demoSmallJobs = false;
    // The answer of the owner check.
    bool demoVerifyPasses = true;
    // How often the owner check was asked.
    int demoVerifyAsked = 0;
    // Outside actions recorded, not performed.
    QStringList demoSent;
    QStringList demoMail;
    QStringList demoOpened;
    // The tags of each file, by path, and each tag change as the path, "=" and the names.
    QHash<QString, QStringList> demoTags;
    QStringList demoTagWrites;
    // Demo runs: the next rename to a name waits that many seconds first (scenario checks).
    QHash<QString, double> demoMirrorDelay;

    QUILLORY_OBSERVED(bool, demoNoBrindle, setDemoNoBrindle) = false;
    QUILLORY_OBSERVED(std::optional<QString>, demoSavesScroll, setDemoSavesScroll);
    QUILLORY_OBSERVED(std::optional<QString>, demoOpen, setDemoOpen);
    QUILLORY_OBSERVED(std::optional<QString>, demoScroll, setDemoScroll);
    QUILLORY_OBSERVED(std::optional<QString>, demoLook, setDemoLook);
};
