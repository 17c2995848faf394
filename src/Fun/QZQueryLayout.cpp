// Field display settings and the user's saved grid layout.

#include "Fun/QZFun.h"
#include "Fun/QZQuery.h"
#include "Fun/QZQueryDetail.h"
#include "Fun/Shared.h"
#include "platform/Numbers.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/SqlText.h"

// ---------------------------------------------------------------- field settings and the saved layout

void TQZQuery::ApplySavedLayout() {
    // The layout order is cleared first, so a grid without a saved layout leaves no stale order
    // for ApplyFieldSettings.
    m_layoutOrder.clear();
    if (!DBNGride)
        return;
    DBNGride->LoadLayoutRows();
    IQZNDBGrid& g = *DBNGride;
    if (g.LayoutFields.isEmpty() || !m_fieldsData)
        return;
    const int n = int(g.LayoutFields.size());
    auto at = [](const QStringList& list, int i) { return list.value(i); };
    // Bubble-sorts the layout by its order values, parsed as numbers so that "10" sorts after "9".
    // Each swap is made in all six lists so their entries stay aligned by position. A list too
    // short for the pair is left as it is.
    if (g.SaveColumnOrder()) {
        for (int pass = 0; pass < n; ++pass)
            for (int i = 0; i + 1 < n; ++i)
                if (ParseMoneyText(at(g.LayoutOrders, i + 1)) < ParseMoneyText(at(g.LayoutOrders, i)))
                    for (QStringList* list : {&g.LayoutFields, &g.LayoutWidths, &g.LayoutOrders,
                                              &g.LoadedFields, &g.LoadedWidths, &g.LoadedOrders})
                        if (i + 1 < list->size())
                            list->swapItemsAt(i, i + 1);
        // The data set's fields are made when it opens: the order is applied then.
        m_layoutOrder = g.LayoutFields;
    }
    // Walks copies: dropping a hidden field's layout changes the grid's lists.
    const QStringList fields = g.LayoutFields;
    const QStringList widths = g.LayoutWidths;
    for (int e = 0; e < n; ++e) {
        const QString& name = fields[e];
        for (TFieldsData& d : *m_fieldsData) {
            if (d.FieldName.isEmpty() || d.FieldName != name || d.DisplayWidth == -1)
                continue;
            // The saved width is scaled by 0.16 and rounded half to even. A saved 75 gives 12, a
            // 10 gives 2 (from 1.6), and a 6 gives 1 (from 0.96), which is below 2 and hides the
            // field.
            const int w = RoundHalfEven(ParseMoneyText(at(widths, e)) * 0.16);
            if (w >= 2) {
                d.DisplayWidth = w;
            } else {
                d.DisplayWidth = 0;
                // Fields whose footer is a count or sum stay visible at width zero. Any other
                // narrow field is hidden and its saved layout is dropped.
                if (d.Footer == QLatin1String("@Count") || d.Footer == QLatin1String("@Sum")) {
                    d.Visible = true;
                } else {
                    d.Visible = false;
                    g.DeleteFieldLayout(d.FieldName);
                }
            }
        }
    }
    // Fields that are absent from the grid's remaining layout are hidden.
    for (TFieldsData& d : *m_fieldsData)
        if (!g.LayoutFields.contains(d.FieldName))
            d.Visible = false;
}

// Runs only with field settings and at least two fields. The saved column order is applied once
// and then cleared. Each field then takes its label, width and visibility from the matching
// settings. Kinds N and D get default widths of 13 and 10 when the field's Tag is 0, before any
// explicit width. A width of -1 means visible at width zero. Fields with no settings entry are
// hidden.
void TQZQuery::ApplyFieldSettings() {
    if (!m_fieldsData || FieldCount() < 2)
        return;
    for (int p = 0; p < int(m_layoutOrder.size()); ++p)
        if (TField* f = FindField(m_layoutOrder[p]))
            f->SetIndex(p);
    m_layoutOrder.clear();
    for (int i = 0; i < FieldCount(); ++i) {
        TField* field = Fields(i);
        bool named = false;
        for (const TFieldsData& d : *m_fieldsData) {
            if (d.FieldName != field->FieldName())
                continue;
            named = true;
            if (d.DataKind == QLatin1String("N") && field->Tag == 0)
                field->SetDisplayWidth(13);
            else if (d.DataKind == QLatin1String("D") && field->Tag == 0)
                field->SetDisplayWidth(10);
            field->SetDisplayLabel(d.DisplayLabel);
            if (d.DisplayWidth > 0)
                field->SetDisplayWidth(d.DisplayWidth);
            field->SetVisible(d.Visible);
            if (d.DisplayWidth == -1) {
                field->SetVisible(true);
                field->SetDisplayWidth(0);
            }
        }
        if (!named)
            field->SetVisible(false);
    }
}
