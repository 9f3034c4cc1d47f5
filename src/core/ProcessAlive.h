#pragma once
#include <QtGlobal>

namespace core {

// Whether a program of this machine with that process id is still running. A process that
// is there but not ours to look at counts as running.
bool processAlive(qint64 pid);

} // namespace core
