#pragma once

#include <QString>

// The screens' statements are written in the desktop-database dialect the content was first
// kept in. This turns one such text into SQLite's dialect, working on tokens so that string
// literals and quoted names are never touched:
//   "delete * from t" / "delete t.* from t"   -> "delete from t"
//   Yes, No, True, False (bare words)        -> 1, 0
//   [bracketed name]                         -> "bracketed name"
//   UPDATE t SET t.col = v, t.col2 = w       -> UPDATE t SET col = v, col2 = w
// Everything else, including the case of names, stays as written: SQLite matches table and
// field names without regard to case.
QString translateStatement(const QString& text);
