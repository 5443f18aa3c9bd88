#pragma once

#include <QString>

// The screens show plain text, while Moodle keeps its texts as HTML. These two turn one
// into the other: tags become line and paragraph breaks or vanish, entities are decoded and
// blanks collapse as a browser would collapse them; the other way writes only what the first
// reads back to the same text (line breaks as <br>, runs of blanks as &nbsp;).
QString htmlToPlainText(const QString& html);
QString plainTextToHtml(const QString& text);
