/*
 * Passes the parent to QObject; the fields keep their declared defaults.
 */
#include "Model/DemoState.h"

DemoState::DemoState(QObject *parent) : QObject(parent) {}

#include "moc_DemoState.cpp"
