#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks of one run. Made once at start and never changed after; copies
// are independent values.
//
// Switches match whole and case-sensitively ("--view=today" and "--Demo" are skipped, as is
// anything unknown). A value switch takes the entry after it as its value unless that entry
// begins with "--": then, as at the end of the line, it has no value and the scan goes on at
// that entry, so "--view --demo" is a demo run with no first page.
struct LaunchOptions {
    struct Size {
        double width = 0;
        double height = 0;
        bool operator==(const Size &) const = default;
    };

    bool demo = false;
    std::optional<QString> view;
    std::optional<QString> query;
    std::optional<QString> appearance;
    std::optional<QString> zone;
    std::optional<Size> size;
    bool scrollEnd = false;
    // Always within 0...1.
    std::optional<double> scrollFraction;
    bool agentLaunch = false;
    bool showEmpty = false;
    QSet<QString> empty;
    bool intentCheck = false;
    QStringList ask;
    bool askCheck = false;
    std::optional<QString> type;
    bool planCheck = false;
    bool live = false;
    bool sideCheck = false;
    bool barCheck = false;
    std::optional<QString> cover;
    bool hideCheck = false;
    bool startHidden = false;
    bool coverHold = false;
    std::optional<qint64> coverTab;
    std::optional<QString> updateTest;
    bool updateHide = false;
    bool updateRelaunch = false;
    bool sendCheck = false;
    bool mailCheck = false;
    bool filesCheck = false;
    bool dragCheck = false;
    bool reviewCheck = false;
    bool stackCheck = false;
    bool musicCheck = false;
    bool freeformCheck = false;
    bool keysCheck = false;
    bool offerCheck = false;
    bool freeformProbe = false;
    bool journalCheck = false;
    std::optional<QString> freeformLive;
    std::optional<QString> freeformLiveLink;
    bool cloudCheck = false;
    bool cloudErase = false;
    QStringList syncOff;
    std::optional<QString> sync;

    bool operator==(const LaunchOptions &) const = default;

    // The record of an argument list whose entry 0 is the program.
    static LaunchOptions parse(const QStringList &arguments);

    // The record of this process's arguments. When the bundle information holds the text
    // "QuilloryUpdateProbe", this is a relaunch after an update being checked: the version line
    // is written to the file it names and the process ends with status 0 before any switch is
    // read.
    static LaunchOptions fromCommandLine();
};
