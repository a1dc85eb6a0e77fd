// Shows QString values as text in test failure messages.
#pragma once

#include <QString>
#include <ostream>

static inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
