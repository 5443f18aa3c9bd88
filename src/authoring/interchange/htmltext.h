#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The screens show plain text, while Moodle keeps its texts as HTML. These two turn one
// into the other: tags become line and paragraph breaks or vanish, entities are decoded and
// blanks collapse as a browser would collapse them; the other way writes only what the first
// reads back to the same text (line breaks as <br>, runs of blanks as &nbsp;).
QString htmlToPlainText(const QString& html);
QString plainTextToHtml(const QString& text);

// What a piece of HTML shows or links that its plain text leaves out: pictures, links,
// sound and video, with where each points (`target`, entities decoded) and a picture's alt
// text (`alt`, as the attribute holds it).
struct HtmlReference {
    QString kind; // the element: "img", "a", "audio", "video", "source", "embed", "object", "iframe"
    QString target;
    QString alt;
};
QList<HtmlReference> htmlReferences(const QString& html);
// A target as a report line names it: a data: address is not spelled out.
QString shownTarget(const QString& target);
// One report sentence for each of them ("the picture x.png was dropped").
QStringList htmlLeftOut(const QString& html);
