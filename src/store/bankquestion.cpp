#include "store/bankquestion.h"

#include "store/schema.h"

#include <QHash>

namespace
{

// Where a field's value lies: screens look the same few names up on every move, so each is
// found by one hash lookup in the case the store's schema gives it.
enum Slot { Id, Type, Text, Explanation, Exhibit, FirstChoice, FirstFlag = FirstChoice + choiceCount };

const QHash<QString, int>& slotTable()
{
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> names{{schemaName(idField), Id},
                                  {schemaName(questionTypeField), Type},
                                  {schemaName(questionField), Text},
                                  {schemaName(explanationField), Explanation},
                                  {schemaName(exhibitField), Exhibit}};
        for (int k = 1; k <= choiceCount; ++k) {
            names.insert(answerField(k), FirstChoice + k - 1);
            names.insert(flagField(k), FirstFlag + k - 1);
        }
        return names;
    }();
    return byName;
}

int slotOf(const QString& name)
{
    const QHash<QString, int>& byName = slotTable();
    if (const auto found = byName.constFind(name); found != byName.cend())
        return found.value();
    // Field names are matched without regard to case, as the store matches them.
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return -1;
}

} // namespace

QVariant BankQuestion::field(const QString& name) const
{
    const int slot = slotOf(name);
    switch (slot) {
    case Id:
        return id;
    case Type:
        return typeText;
    case Text:
        return text;
    case Explanation:
        return explanation;
    case Exhibit:
        return exhibit;
    default:
        break;
    }
    if (slot >= FirstChoice && slot < FirstFlag)
        return choices.at(size_t(slot - FirstChoice));
    if (slot >= FirstFlag && slot < FirstFlag + choiceCount)
        return flags.at(size_t(slot - FirstFlag)) ? 1 : 0;
    return {};
}
