#include "parameterlists.h"

#include "messageservice.h"

#include <cassert>
#include <QString>

namespace drelm::model {

namespace {

bool fail(MessageService& messages, const QString& text) {
    messages.error(text);
    messages.endProgram();
    return false;
}

/// The first failing check's message, or an empty text when the list is valid.
QString listError(std::uint16_t ListNo, float Default, float Min, float Max, float Scale,
                  std::uint8_t EditType) {
    const QString number = QString::number(ListNo).left(3);
    if (!(Min < Max))
        return "PARAMETER LIST ERROR MIN>=MAX LIST NO. :" + number;
    if (Scale == 0.0f)
        return "RANGE STEP LIST ERROR LIST NO. :" + number;
    if (Scale < 1.0f)
        return "RANGE STEP LIST ERROR LIST < 1 NO. :" + number;
    if (Default < Min || Default > Max)
        return "DEFAULT VALUE VF not in Range LIST NO :" + number;
    if (EditType >= 3)
        return "EDIT TYPE is not 0/1 LIST NO :" + number;
    return {};
}

// clang-format off
constexpr TBuiltInList builtIn[paramlist::BuiltInCount] = {
    {50000,  50,    100000, 1},   // utility transformer kVA
    {13800,  100,   20000,  1},   // utility secondary voltage
    {8,      0.01f, 30,     100}, // utility %Z
    {10000,  100,   100000, 1},   // utility short-circuit current
    {1500,   50,    100000, 1},   // customer transformer kVA
    {480,    100,   20000,  1},   // customer secondary voltage
    {5.75f,  0.01f, 30,     100}, // customer %Z
    {10000,  100,   100000, 1},   // customer short-circuit current
    {100,    5,     500,    100}, // motor power
    {1,      1,     100,    1},   // number of identical systems
    {60,     45,    65,     1},   // source frequency
    {0.92f,  0.5f,  1,      100}, // efficiency or power factor
    {0.97f,  0.5f,  1,      100}, // not bound to an edit
    {0,      0,     80,     10},  // pre-existing voltage THD
    {0,      0,     80,     10},  // pre-existing current THD
    {0,      0,     10000,  1},   // pre-existing RMS current
    {0,      0,     80,     10},  // the same three on a panel that is never shown
    {0,      0,     80,     10},
    {0,      0,     10000,  1},
};
// clang-format on

} // namespace

int ScaleDecimals(float Scale) noexcept {
    int decimals = 0;
    for (float step = 1; step < Scale && decimals < 4; step *= 10)
        ++decimals;
    return decimals;
}

const TBuiltInList& BuiltInList(int ListNo) {
    assert(ListNo >= 1 && ListNo <= paramlist::BuiltInCount);
    return builtIn[ListNo - 1];
}

bool DefineParameter(TParameterLists& lists, MessageService& messages, std::uint16_t ListNo, char Group,
                     char SubGroup, std::uint16_t Number, float Default, float Min, float Max, float Scale,
                     std::uint8_t EditType) {
    ++lists.ParameterCount;
    if (lists.ParameterCount > MaxParameterLists)
        return fail(messages, "Maximum number of parameters exceeded !");
    if (const QString error = listError(ListNo, Default, Min, Max, Scale, EditType); !error.isEmpty())
        return fail(messages, error);
    lists.ParameterTable[ListNo] =
        TParameterRecord{ListNo, Group, SubGroup, Number, Default, Min, Max, Scale, EditType};
    return true;
}

bool DefineParameterLists(TParameterLists& lists, MessageService& messages) {
    for (std::uint16_t list = 1; list <= paramlist::BuiltInCount; ++list) {
        const TBuiltInList& p = BuiltInList(list);
        if (!DefineParameter(lists, messages, list, 'A', '1', list, p.Default, p.Min, p.Max, p.Scale, 0))
            return false;
    }
    return true;
}

} // namespace drelm::model
