#pragma once

#include <QTextStream>

// The tool's one stream on each of standard output and standard error. Every command writes
// through these, so two buffers never hold parts of the same output in a different order.
QTextStream& out();
QTextStream& err();
