#include "recalculate.h"

#include "projectcalc.h"
#include "singlesystem.h"
#include "systemrecord.h"
#include "transformers.h"

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {

namespace {

/// The customer block of the report: each filled line of the contact, then "City, State Zip" when a city
/// is given.
void prepareCustomerBlock(EditorControls& controls) {
    QStringList lines;
    for (ControlName edit : {"ContactFor"_L1, "Titlefor"_L1, "Companyfor"_L1, "AddressFor"_L1}) {
        const QString text = controls.text(edit);
        if (!text.isEmpty())
            lines << text;
    }
    const QString city = controls.text("CityFor"_L1);
    if (!city.isEmpty())
        lines << city + u", "_s + controls.text("StateFor"_L1) + u' ' + controls.text("ZipFor"_L1);
    controls.setLines("PREPFORMEMO"_L1, lines);
}

} // namespace

void RecalculateProject(EngineContext& ctx) {
    prepareCustomerBlock(ctx.controls);
    Read_Transformer_Inputs(ctx);
    Calculate_Transformers(ctx);
    CalculateProject(ctx);
    ctx.operations.ShowProjectGraphs();
    if (IsValidSystemIndex(ctx.globals, ctx.globals.CurrentSystem))
        Calculate_Single_System(ctx, ctx.globals.CurrentSystem);
    ctx.operations.Update_Record_Project();
    Update_Transformer_Error(ctx);
}

} // namespace drelm::engine
