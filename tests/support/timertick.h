#pragma once
// A timer of a window driven by hand: stopped, so that no tick comes on its
// own, and each tick run when the test says, whatever the load of the machine.

#include <QCoreApplication>
#include <QMetaObject>
#include <QSignalSpy>
#include <QTimer>

namespace velmora {

// Runs one tick of `timer` now, as its timeout would, after the events that
// are waiting (so that it sees the window as it stands); the timer is stopped.
// True once the tick has run.
inline bool tickNow(QTimer* timer) {
    timer->stop();
    QCoreApplication::processEvents();
    QSignalSpy ticks(timer, &QTimer::timeout);
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    return ticks.count() == 1;
}

} // namespace velmora
