#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The window's record of undoable steps. Each step is a group of actions registered against a
// target object (any object, compared by address) under one action name. Undoing a step runs
// its actions newest first; whatever they register meanwhile becomes the redo step, named as
// the step it reverses, and the same holds the other way round. A registration outside undo
// and redo clears the redo steps.
//
// While groupsByEvent is on, registrations outside an explicit group are gathered into one
// step that closes when control returns to the event loop (or at the next undo).
class UndoManager : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit UndoManager(QObject *parent = nullptr);
    ~UndoManager() override;

    void registerUndo(const void *target, Action action);
    // Names the step being built, or else the newest undo step.
    void setActionName(const QString &name);

    void beginUndoGrouping();
    void endUndoGrouping();
    // Open groups, an automatic event group included.
    int groupingLevel() const;
    bool groupsByEvent() const { return byEvent; }
    void setGroupsByEvent(bool on);

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    bool isUndoing() const { return mode == Mode::undoing; }
    bool isRedoing() const { return mode == Mode::redoing; }

    QString undoActionName() const;
    QString redoActionName() const;
    // Whether the step Undo would take back holds an action registered against the target.
    bool undoActsOn(const void *target) const;

    // Forgets every step; or, with a target, every action registered against it, dropping
    // the steps left empty.
    void removeAllActions();
    void removeAllActions(const void *target);

signals:
    // The steps or their names changed (the Edit menu redraws).
    void changed();

private:
    struct Entry {
        const void *target;
        Action action;
    };
    struct Group {
        QString name;
        QList<Entry> entries;
    };
    enum class Mode { normal, undoing, redoing };

    void closeEventGroup();
    void perform(QList<Group> &from, QList<Group> &to, Mode as);

    QList<Group> undoStack;
    QList<Group> redoStack;
    // Groups being built, outermost first.
    QList<Group> open;
    bool eventGroupOpen = false;
    bool byEvent = true;
    Mode mode = Mode::normal;
    // Set while a step is being performed: where its reverse is collected.
    Group *reverse = nullptr;
};
