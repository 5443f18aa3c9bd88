#include "authoring/storecheck.h"

#include "authoring/picturecheck.h"
#include "authoring/questionkinds.h"
#include "store/domains.h"
#include "store/drawtables.h"
#include "store/exhibittext.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/shape.h"
#include "store/statement.h"
#include "store/store.h"

#include <QDir>
#include <QMap>
#include <QSet>

namespace
{

struct FieldInfo {
    QString name;
    bool notNull = false;
    bool hasDefault = false;
    bool primaryKey = false;
    QString type;
};

using Row = QMap<QString, QVariant>; // field name (lower case) -> value

QString tableRef(const QString& table)
{
    return QStringLiteral("table \"%1\"").arg(table);
}

QString rowRef(const QString& table, const QVariant& id)
{
    return QStringLiteral("table \"%1\", ID %2").arg(table, id.toString());
}

// Fields come in declaration order, which the reveal check relies on to find the second field. A
// failed query yields an empty list.
QList<FieldInfo> fieldInfo(Store& store, const QString& table)
{
    QList<FieldInfo> fields;
    Statement query(store);
    if (!query.run(QStringLiteral("SELECT name, \"notnull\", dflt_value, pk, type FROM pragma_table_info(?) "
                                  "ORDER BY cid"),
                   {table}, false))
        return fields;
    while (query.next())
        fields.append({query.value(0).toString(), query.value(1).toBool(), !query.value(2).isNull(),
                       query.value(3).toInt() > 0, query.value(4).toString()});
    return fields;
}

// Case-insensitive, since SQLite matches field names regardless of case.
bool hasField(const QList<FieldInfo>& fields, const QString& name)
{
    for (const FieldInfo& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Checks that a table exists and has the named fields; returns its stored name or empty.
QString requireTable(Store& store, const QString& table, const QStringList& fields, QStringList& problems)
{
    // resolveTable gives the stored name, which may differ from the requested one, so messages and
    // later queries use actual.
    const QString actual = store.resolveTable(table);
    if (actual.isEmpty()) {
        problems << QStringLiteral("%1 is missing").arg(tableRef(table));
        return {};
    }
    const QList<FieldInfo> info = fieldInfo(store, actual);
    bool complete = true;
    // Every missing field is reported, not only the first, before the table is refused.
    for (const QString& name : fields) {
        if (!hasField(info, name)) {
            problems << QStringLiteral("%1: field \"%2\" is missing").arg(tableRef(actual), name);
            complete = false;
        }
    }
    return complete ? actual : QString();
}

// A field may be left out of an INSERT when it numbers itself, has a default or allows no value.
bool acceptsMissingValue(const FieldInfo& f)
{
    // In SQLite a column declared INTEGER PRIMARY KEY aliases rowid and is numbered when left out.
    // Here the type must read INTEGER exactly, ignoring case.
    const bool rowidAlias = f.primaryKey && f.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    return rowidAlias || f.hasDefault || !f.notNull;
}

void checkDrawAndRevealTables(Store& store, QStringList& problems)
{
    // The draw inserts rows with only its order field and ID, so every other field must accept a
    // missing value; a NOT NULL field without a default is reported.
    const QString draw = requireTable(store, schemaName(drawTable), requiredFields(schemaName(drawTable)), problems);
    if (!draw.isEmpty()) {
        for (const FieldInfo& f : fieldInfo(store, draw)) {
            const bool given = f.name.compare(QLatin1String(drawOrderField), Qt::CaseInsensitive) == 0 ||
                               f.name.compare(QLatin1String(idField), Qt::CaseInsensitive) == 0;
            if (!given && !acceptsMissingValue(f))
                problems << QStringLiteral(
                                "%1: field \"%2\" needs a value, but the draw adds rows with only sl_no and ID")
                                .arg(tableRef(draw), f.name);
        }
    }
    const QString reveal = store.resolveTable(schemaName(revealTable));
    if (reveal.isEmpty()) {
        problems << QStringLiteral("%1 is missing").arg(tableRef(schemaName(revealTable)));
        return;
    }
    const QList<FieldInfo> fields = fieldInfo(store, reveal);
    // The reveal writes only the field at position 1, so that field must be the ID field. With
    // fewer than two fields, or another name there, the rest is skipped.
    if (fields.size() < 2 || fields.at(1).name.compare(QLatin1String(revealIdField), Qt::CaseInsensitive) != 0) {
        problems << QStringLiteral("%1: the second field must be \"id\"").arg(tableRef(reveal));
        return;
    }
    // Every other field must take a missing value, by the same rule as the draw.
    for (int i = 0; i < fields.size(); ++i)
        if (i != 1 && !acceptsMissingValue(fields.at(i)))
            problems << QStringLiteral("%1: field \"%2\" needs a value, but the reveal sets only the second field")
                            .arg(tableRef(reveal), fields.at(i).name);
}

void checkTestInformation(Store& store, QStringList& problems)
{
    const QString table = requireTable(store, schemaName(testInformationTable),
                                       requiredFields(schemaName(testInformationTable)), problems);
    if (table.isEmpty())
        return;
    Statement query(store);
    // A problem is added only when the count succeeds and is 0; a failed query adds nothing.
    if (query.run(QStringLiteral("SELECT count(*) FROM %1").arg(quoteName(table)), {}, false) && query.next() &&
        query.value(0).toInt() == 0)
        problems
            << QStringLiteral("%1 has no row; the test information screen shows its first row").arg(tableRef(table));
}

QList<Row> readRows(Store& store, const QString& table)
{
    QList<Row> rows;
    Statement query(store);
    // Ordered by rowid, so indexById sees the rows in storage order, which its order check judges.
    if (!query.run(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteName(table)), {}, false))
        return rows;
    // Each field's column is looked up once, not on every row.
    QList<std::pair<QString, int>> columns;
    // Only the fields questionFieldNames lists are kept, each matched to the first column of that
    // name and stored lower-case. A listed field the table lacks is absent from every row.
    for (const QString& name : questionFieldNames())
        for (int i = 0; i < query.columnCount(); ++i)
            if (query.columnName(i).compare(name, Qt::CaseInsensitive) == 0) {
                columns.append({name.toLower(), i});
                break;
            }
    while (query.next()) {
        Row row;
        for (const auto& [name, column] : std::as_const(columns))
            row.insert(name, query.value(column));
        rows.append(row);
    }
    return rows;
}

// A field absent from the row reads as empty, so a field missing from both tables compares equal.
QString text(const Row& row, const QString& field)
{
    return row.value(field.toLower()).toString();
}

// Checks the four flags hold Yes or No; returns how many are Yes.
int checkFlags(const QString& table, const Row& row, QStringList& problems)
{
    int yes = 0;
    // A flag counts only when its text is exactly 0 or 1. For example, flags 1, 0, 1, 0 return 2,
    // while a flag holding 2 or no value is reported and adds nothing.
    for (int k = 1; k <= 4; ++k) {
        const QVariant value = row.value(QStringLiteral("correctanswer%1").arg(k));
        const QString shown =
            value.isNull() ? QStringLiteral("no value") : QLatin1Char('"') + value.toString() + QLatin1Char('"');
        if (value.isNull() || (value.toString() != QLatin1String("0") && value.toString() != QLatin1String("1")))
            problems << QStringLiteral("%1: correctanswer%2 holds %3, not Yes or No")
                            .arg(rowRef(table, row.value(QStringLiteral("id"))))
                            .arg(k)
                            .arg(shown);
        else
            yes += value.toInt();
    }
    return yes;
}

QMap<qlonglong, Row> indexById(const QString& table, const QList<Row>& rows, QStringList& problems)
{
    QMap<qlonglong, Row> byId;
    qlonglong previous = 0;
    bool orderReported = false;
    // Rows without an ID are reported and skipped. A duplicate ID is reported, and the later row
    // replaces the earlier one in the map.
    for (int i = 0; i < rows.size(); ++i) {
        const QVariant id = rows.at(i).value(QStringLiteral("id"));
        if (id.isNull()) {
            problems << QStringLiteral("%1: a row has no ID").arg(tableRef(table));
            continue;
        }
        const qlonglong value = id.toLongLong();
        if (byId.contains(value))
            problems << QStringLiteral("%1: the ID is used by more than one row").arg(rowRef(table, id));
        // Only the first descent is reported: IDs 3, 5, 4, 6 report ID 4 once and nothing more.
        if (i > 0 && value < previous && !orderReported) {
            // The draw takes the first and the last stored row as the range of its IDs.
            problems << QStringLiteral("%1: rows are not stored in ascending ID order").arg(rowRef(table, id));
            orderReported = true;
        }
        // previous follows every ID, duplicates included, so each row is compared with the one
        // stored just before it.
        previous = value;
        byId.insert(value, rows.at(i));
    }
    return byId;
}

void checkExamContent(Store& store, const QString& sheet, const QString& bank, const QString& baseDir,
                      QStringList& problems)
{
    const QMap<qlonglong, Row> sheetRows = indexById(sheet, readRows(store, sheet), problems);
    const QMap<qlonglong, Row> bankRows = indexById(bank, readRows(store, bank), problems);
    // These text fields, plus every answer, must read the same in the sheet and the bank.
    QStringList texts{schemaName(questionTypeField), schemaName(questionField), schemaName(explanationField),
                      schemaName(exhibitField)};
    for (int k = 1; k <= choiceCount; ++k)
        texts << answerField(k);

    for (auto it = sheetRows.cbegin(); it != sheetRows.cend(); ++it) {
        const QVariant id = it.value().value(QStringLiteral("id"));
        // Sheet flags are checked for 0 or 1 like the bank's, and any 1 left on the sheet is a
        // problem of its own.
        if (checkFlags(sheet, it.value(), problems) > 0)
            problems << QStringLiteral("%1: choices are marked Yes; the answer sheet must be all No at rest")
                            .arg(rowRef(sheet, id));
        // Rows pair by ID, not by position, so the two tables may store them in different orders.
        const auto bankRow = bankRows.constFind(it.key());
        if (bankRow == bankRows.cend()) {
            problems << QStringLiteral("%1: there is no row with this ID in table \"%2\"").arg(rowRef(sheet, id), bank);
            continue;
        }
        for (const QString& field : std::as_const(texts))
            if (text(it.value(), field) != text(bankRow.value(), field))
                problems
                    << QStringLiteral("%1: field \"%2\" differs from table \"%3\"").arg(rowRef(sheet, id), field, bank);
    }
    // Mirrors the loop above for bank IDs missing from the sheet, then checks each answer key
    // against its question type.
    for (auto it = bankRows.cbegin(); it != bankRows.cend(); ++it) {
        const Row& row = it.value();
        const QVariant id = row.value(QStringLiteral("id"));
        if (!sheetRows.contains(it.key()))
            problems << QStringLiteral("%1: there is no row with this ID in table \"%2\"").arg(rowRef(bank, id), sheet);
        const int correct = checkFlags(bank, row, problems);
        const QString type = text(row, schemaName(questionTypeField));
        const auto known = questionTypeFromText(type);
        // Invalid flags are not counted, so a single-answer row with flags 1, x, 0, 0 passes this
        // test but is still reported by checkFlags.
        if (known == QuestionType::SingleAnswer && correct != 1)
            problems << QStringLiteral(
                            "%1: a single_answer question has %2 correct choices in the key; it needs exactly one")
                            .arg(rowRef(bank, id))
                            .arg(correct);
        else if (known == QuestionType::MultipleAnswer && correct == 0)
            problems << QStringLiteral("%1: the key marks no correct choice").arg(rowRef(bank, id));
        else if (!known)
            problems << QStringLiteral("%1: question_type \"%2\" is neither single_answer nor multiple_answer")
                            .arg(rowRef(bank, id), type);
        const QString exhibit = text(row, schemaName(exhibitField));
        if (!exhibit.isEmpty()) {
            // The exhibit path is joined to baseDir; QDir::filePath returns an absolute exhibit
            // path unchanged.
            const QString problem = pictureProblem(QDir(baseDir).filePath(exhibit));
            if (!problem.isEmpty())
                problems << QStringLiteral("%1: exhibit \"%2\" %3").arg(rowRef(bank, id), exhibit, problem);
        }
    }
}

// The picture descriptions are optional: a store without their table is whole, one with it
// needs both of its fields for the exhibit screen to read them.
void checkExhibitTexts(Store& store, QStringList& problems)
{
    if (!store.resolveTable(QLatin1String(exhibitTextTable)).isEmpty())
        requireTable(store, QLatin1String(exhibitTextTable), {QStringLiteral("diagram"), QStringLiteral("description")},
                     problems);
}

// The question kinds are optional like the descriptions.
void checkQuestionKinds(Store& store, QStringList& problems)
{
    if (!store.resolveTable(QLatin1String(questionKindTable)).isEmpty())
        requireTable(store, QLatin1String(questionKindTable),
                     {QStringLiteral("exam"), QStringLiteral("ID"), QStringLiteral("kind")}, problems);
}

// Domains are optional too. Where a store has them, every question of a bank should name one
// (results count the rest under "(no domain)"), each named domain should be on the list when
// there is a list, and no row should point at a question the bank does not hold.
void checkDomains(Store& store, int exams, QStringList& problems)
{
    // When a domain list exists but lacks a field, no per-question domain check runs.
    const bool listed = !store.resolveTable(QLatin1String(domainTable)).isEmpty();
    if (listed && requireTable(store, QLatin1String(domainTable),
                               {QStringLiteral("position"), QStringLiteral("name"), QStringLiteral("weight")}, problems)
                      .isEmpty())
        return;
    const QString byQuestion = store.resolveTable(QLatin1String(questionDomainTable));
    if (byQuestion.isEmpty())
        return;
    if (requireTable(store, byQuestion, {QStringLiteral("exam"), QStringLiteral("ID"), QStringLiteral("domain")},
                     problems)
            .isEmpty())
        return;
    // If the list cannot be read, names stays empty and the test against the list is skipped.
    const Result<QList<DomainWeight>> list = readDomainList(store);
    QSet<QString> names;
    for (const DomainWeight& d : list.valueOr({}))
        names.insert(d.name);
    for (int exam = 1; exam <= exams; ++exam) {
        const QString bank = store.resolveTable(bankTable(exam));
        const Result<QMap<qlonglong, QString>> domains = readQuestionDomains(store, exam);
        // An exam without a bank, or whose domains cannot be read, is passed over.
        if (bank.isEmpty() || !domains)
            continue;
        QSet<qlonglong> ids;
        Statement query(store);
        if (query.run(QStringLiteral("SELECT ID FROM %1").arg(quoteName(bank)), {}, false))
            while (query.next())
                ids.insert(query.value(0).toLongLong());
        // Each domain row must point at a bank ID, and only rows that do are tested against the
        // list.
        for (auto it = domains->cbegin(); it != domains->cend(); ++it) {
            if (!ids.contains(it.key()))
                problems << QStringLiteral("%1: exam %2, ID %3 names a question that table \"%4\" does not hold")
                                .arg(tableRef(byQuestion))
                                .arg(exam)
                                .arg(it.key())
                                .arg(bank);
            else if (!names.isEmpty() && !names.contains(it.value()))
                problems << QStringLiteral("%1: domain \"%2\" is not in table \"%3\"")
                                .arg(rowRef(bank, it.key()), it.value(), QLatin1String(domainTable));
        }
        qsizetype without = 0;
        for (qlonglong id : std::as_const(ids))
            without += domains->contains(id) ? 0 : 1;
        // Reported only when some but not all questions lack a domain: 3 of 40 is reported, 0 of
        // 40 and 40 of 40 are not.
        if (without > 0 && without < ids.size())
            problems << QStringLiteral("%1: %2 of %3 questions name no domain; results count them under \"%4\"")
                            .arg(tableRef(bank))
                            .arg(without)
                            .arg(ids.size())
                            .arg(noDomainName());
    }
}

void checkIntegrity(Store& store, QStringList& problems)
{
    Statement query(store);
    // quick_check returns one row reading ok on a sound file; otherwise only its first row is
    // reported.
    if (auto ran = query.run(QStringLiteral("PRAGMA quick_check"), {}, false); !ran) {
        problems << ran.message();
        return;
    }
    if (query.next() && query.value(0).toString() != QLatin1String("ok"))
        problems << QStringLiteral("the file is damaged: %1").arg(query.value(0).toString());
}

} // namespace

QStringList checkStore(Store& store, int exams, const QString& baseDir)
{
    QStringList problems;
    if (!store.isOpen()) {
        problems << store.notOpen().message;
        return problems;
    }
    checkIntegrity(store, problems);
    // On a damaged file, only the integrity finding is returned.
    if (!problems.isEmpty())
        return problems;
    // The exam loop below and checkDomains both use this count.
    if (exams < 1 || exams > 3) {
        problems << QStringLiteral("a store holds 1, 2 or 3 exams, not %1").arg(exams);
        return problems;
    }
    for (int exam = 1; exam <= exams; ++exam) {
        const QString sheet =
            requireTable(store, answerSheetTable(exam), requiredFields(answerSheetTable(exam)), problems);
        const QString bank = requireTable(store, bankTable(exam), requiredFields(bankTable(exam)), problems);
        // keyColumnOf must find a unique index on ID in both tables; its result is only tested for
        // emptiness here.
        for (const QString& table : {sheet, bank}) {
            if (!table.isEmpty() && keyColumnOf(store, table).isEmpty())
                problems << QStringLiteral("%1: there is no unique index on ID").arg(tableRef(table));
        }
        // Content is compared only when both tables hold every required field, since readRows
        // would read an absent field as empty.
        if (!sheet.isEmpty() && !bank.isEmpty())
            checkExamContent(store, sheet, bank, baseDir, problems);
    }
    checkDrawAndRevealTables(store, problems);
    checkTestInformation(store, problems);
    checkExhibitTexts(store, problems);
    checkQuestionKinds(store, problems);
    checkDomains(store, exams, problems);
    return problems;
}
