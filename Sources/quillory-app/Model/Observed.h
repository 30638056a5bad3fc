#pragma once

#include <QObject>

#include <type_traits>

// Stores a value in an observed field of `owner` and emits its change signal only when the new
// value differs from the old one by the type's own ==; answers whether it changed.
template <class Owner, class T>
bool assignObserved(Owner &owner, T &field, const T &value, void (Owner::*signal)())
{
    if (field == value)
        return false;
    field = value;
    emit(owner.*signal)();
    return true;
}

// Declares one observed field of a QObject class: the stored value, a getter, the Qt property
// and its change signal. The setter goes through `assignObserved`, which stores every value but
// signals only when the new value differs from the old one by the type's own ==. The class
// declares the setters of the _CUSTOM form itself, so that side effects can follow the store.
#define QUILLORY_OBSERVED_FIELD(Type, name, Setter)                                                \
    Q_PROPERTY(Type name READ name WRITE Setter NOTIFY name##Changed)                             \
public:                                                                                            \
    const Type &name() const { return name##Value; }                                              \
    Q_SIGNAL void name##Changed();                                                                \
                                                                                                   \
private:                                                                                           \
    Type name##Value

#define QUILLORY_OBSERVED(Type, name, Setter)                                                      \
public:                                                                                            \
    void Setter(const Type &value) { assignObserved(*this, name##Value, value, &std::remove_pointer_t<decltype(this)>::name##Changed); } \
    QUILLORY_OBSERVED_FIELD(Type, name, Setter)

// A field whose setter has side effects: the class defines `void Setter(const Type &)`.
#define QUILLORY_OBSERVED_CUSTOM(Type, name, Setter)                                               \
public:                                                                                            \
    void Setter(const Type &value);                                                                \
    QUILLORY_OBSERVED_FIELD(Type, name, Setter)

// A field only its owner sets: the getter and the change signal are public, the setter private.
// Tests that need such a field in a given state for their set-up go through ModelSeam, which
// the owner names as its friend.
#define QUILLORY_OBSERVED_PRIVATE(Type, name, Setter)                                              \
private:                                                                                           \
    void Setter(const Type &value) { assignObserved(*this, name##Value, value, &std::remove_pointer_t<decltype(this)>::name##Changed); } \
    QUILLORY_OBSERVED_FIELD(Type, name, Setter)

// A field only its owner sets, whose setter has side effects: the class defines
// `void Setter(const Type &)`.
#define QUILLORY_OBSERVED_CUSTOM_PRIVATE(Type, name, Setter)                                       \
private:                                                                                           \
    void Setter(const Type &value);                                                                \
    QUILLORY_OBSERVED_FIELD(Type, name, Setter)
