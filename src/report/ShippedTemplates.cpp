/*
 * Builds the five shipped report templates as template streams. BuildShippedTemplates calls
 * ListTemplate for four list reports and RegisterTemplate for one register form. Each of these
 * adds lines to a TTemplateBuilder in top-to-bottom order and then calls Finish, which numbers and
 * stacks the lines and serializes the document. Captions come from the layouts through CaptionOf,
 * which falls back to the field name itself. Combine addresses lines by the order they were added,
 * so it must follow the Add calls it names, and Finish must come last.
 */
#include "ShippedTemplates.h"

#include "ReportTemplate.h"

namespace {

// Used as a list column caption and, in the register form, as both the label and the braced field
// of the one pair row whose right field name is empty.
const QString kDeptCaption = QStringLiteral("部门名称");

// One cell of a generated line.
struct TCellPlan {
    // The defaults give the alignment most captions use and the line style's font height; plans
    // pass alignment 0 or 2, a format or their own font height where a cell differs.
    TCellPlan(QString text, int width, int horzAlign = 1, QString format = {}, int fontHeight = 0)
        : Text(std::move(text)), Width(width), HorzAlign(horzAlign), Format(std::move(format)),
          FontHeight(fontHeight) {}
    QString Text;
    int Width = 0;
    int HorzAlign = 1;
    QString Format;
    int FontHeight = 0; // 0: the line's
};

// Height becomes the line's drag and content height and each cell's required height; Borders sets
// all four cell borders together; FontHeight and Weight go to every cell of the line unless a plan
// sets its own height.
struct TLineStyle {
    int Height = 26;
    bool Borders = true;
    int FontHeight = -16;
    int Weight = 0;
};

// Builds a template from plans with every number set directly, so the bytes
// do not depend on the fonts of the machine that runs the generator.
class TTemplateBuilder {
public:
    // Cells are placed left to right from the left margin, each at the running sum of the widths
    // before it; with widths 40 and 80, the second cell starts at LeftMargin + 40. Line tops are
    // left to Finish, and the returned line is owned by the builder's document.
    TReportLine* Add(const std::vector<TCellPlan>& cells, const TLineStyle& style) {
        auto line = std::make_unique<TReportLine>();
        line->DragHeight = style.Height;
        line->ContentHeight = style.Height;
        int left = m_doc.Header.LeftMargin;
        for (const TCellPlan& plan : cells) {
            auto cell = std::make_unique<TReportCell>();
            cell->OwnerLine = line.get();
            // Read before the push_back below, so each cell's index equals its position in the
            // line.
            cell->CellIndex = int32_t(line->Cells.size());
            cell->CellLeft = left;
            cell->CellWidth = plan.Width;
            cell->RequiredHeight = style.Height;
            cell->LeftLine = cell->TopLine = cell->RightLine = cell->BottomLine = style.Borders;
            cell->HorzAlign = plan.HorzAlign;
            cell->CellText = plan.Text;
            cell->DisplayFormat = plan.Format;
            // A plan's nonzero font height overrides the style's, which is how amounts print a
            // size smaller on body lines.
            cell->CellFont.lfHeight = plan.FontHeight != 0 ? plan.FontHeight : style.FontHeight;
            cell->CellFont.lfWeight = style.Weight;
            left += plan.Width;
            line->Cells.push_back(std::move(cell));
        }
        m_doc.Lines.push_back(std::move(line));
        return m_doc.Lines.back().get();
    }

    // The cell (line, index) covers the same cell of the next `count` lines.
    void Combine(int line, int index, int count) {
        // Lines line to line + count must already have been added, and each must have a cell at
        // index.
        TReportCell* owner = m_doc.Line(line)->Cell(index);
        int total = m_doc.Line(line)->LineHeight();
        for (int k = 1; k <= count; ++k) {
            TReportCell* merged = m_doc.Line(line + k)->Cell(index);
            merged->OwnerCell = owner;
            owner->MergedCells.push_back(merged);
            total += m_doc.Line(line + k)->LineHeight();
        }
        // The owner's text height is the sum of LineHeight() over the owning line and the count
        // lines below it.
        owner->OwnerTextHeight = total;
    }

    // Line indexes follow the order of Add, and each LineTop is the top margin plus the heights of
    // all lines above it. UpdateRect runs in a second pass, after every line has its top.
    QByteArray Finish() {
        int top = m_doc.Header.TopMargin;
        for (int i = 0; i < m_doc.LineCount(); ++i) {
            TReportLine* line = m_doc.Line(i);
            line->LineIndex = i;
            line->LineTop = top;
            top += line->LineHeight();
        }
        for (const auto& line : m_doc.Lines)
            line->UpdateRect();
        return m_doc.ToBytes();
    }

    // The printable width between the side margins; a plan that sets its last width to what is
    // left of it spans the line exactly.
    int Width() const { return m_doc.Header.PageWidth - m_doc.Header.LeftMargin - m_doc.Header.RightMargin; }

private:
    TReportTemplate m_doc;
};

// Linear search where the first match wins; a field missing from the layout prints its own name,
// so a template still builds from an empty layout.
QString CaptionOf(const TLayoutCaptions& layout, const QString& field) {
    for (const auto& [name, caption] : layout)
        if (name == field)
            return caption;
    return field;
}

// Fields in TLineStyle order: height, borders, font height, weight; the title, subtitle and plain
// lines have no borders.
const TLineStyle kTitle{40, false, -24, 700};
const TLineStyle kSubtitle{30, false, -19, 700};
const TLineStyle kHead{28, true, -16, 700};
const TLineStyle kBody{26, true, -16, 0};
const TLineStyle kPlain{26, false, -14, 0};

// Amounts and their totals are printed a size smaller than the other texts,
// so that 99999999.99 stays on one line of an 88-pixel column.
constexpr int kAmountFontHeight = -14;

// A list template: title, column captions, the detail line with the row
// number, optional page and report totals, the page number.
QByteArray ListTemplate(const QString& title, const std::vector<std::pair<QString, int>>& columns,
                        const std::vector<int>& sumColumns) {
    TTemplateBuilder b;
    b.Add({{QStringLiteral("<单位名称>"), b.Width()}}, kTitle);
    b.Add({{title, b.Width()}}, kSubtitle);
    std::vector<TCellPlan> head{{QStringLiteral("序号"), 40}};
    std::vector<TCellPlan> detail{{QStringLiteral("<序号>"), 40}};
    for (size_t i = 0; i < columns.size(); ++i) {
        // Template columns are numbered from 1 with the row-number column first, so columns[i] is
        // column i + 2; with sumColumns {5, 6, 7, 8}, entries 3 to 6 are summed.
        const bool sum = std::find(sumColumns.begin(), sumColumns.end(), int(i) + 2) != sumColumns.end();
        head.push_back({columns[i].first, columns[i].second});
        // A summed column's detail cell gets alignment 2, format 0.00 and the smaller amount font;
        // other columns keep the defaults.
        detail.push_back({QLatin1Char('[') + columns[i].first + QLatin1Char(']'), columns[i].second,
                          sum ? 2 : 1, sum ? QStringLiteral("0.00") : QString(),
                          sum ? kAmountFontHeight : 0});
    }
    b.Add(head, kHead);
    b.Add(detail, kBody);
    if (!sumColumns.empty()) {
        // The SUMPAGE line is added first, so it sits above the SUM line, and both come before the
        // page-number line.
        for (const QString& kind : {QStringLiteral("SUMPAGE"), QStringLiteral("SUM")}) {
            int labelWidth = 40;
            // The label cell spans the row-number column and every column before the first summed
            // one; for sumColumns starting at 5 it is 40 + 80 + 80 + 91 = 291 wide. The totals
            // then sit under their columns only while the summed columns are consecutive and
            // ascending.
            for (size_t i = 0; i + 2 < size_t(sumColumns.front()); ++i)
                labelWidth += columns[i].second;
            std::vector<TCellPlan> line{
                {kind == QLatin1String("SUM") ? QStringLiteral("合计") : QStringLiteral("本页小计"),
                 labelWidth}};
            for (int column : sumColumns)
                line.push_back({QStringLiteral("<%1(%2)>").arg(kind).arg(column),
                                columns[size_t(column - 2)].second, 2, QStringLiteral("0.00"),
                                kAmountFontHeight});
            b.Add(line, kBody);
        }
    }
    // The two cells take alignments 0 and 2; the second takes Width() - Width() / 2, so an odd
    // printable width still adds up exactly.
    b.Add({{QStringLiteral("<DATE>"), b.Width() / 2, 0},
           {QStringLiteral("<PAGENUM/>"), b.Width() - b.Width() / 2, 2}},
          kPlain);
    return b.Finish();
}

// Lays out a form of label and value cell pairs: five rows beside a photo cell, five pair rows, a
// full-width note row, two tall free-text rows and a date line. field() wraps a caption in braces
// for the value cell, while label() prints the bare caption.
QByteArray RegisterTemplate(const TLayoutCaptions& e) {
    auto field = [&](const QString& name) {
        return QLatin1Char('{') + CaptionOf(e, name) + QLatin1Char('}');
    };
    auto label = [&](const QString& name) { return CaptionOf(e, name); };
    TTemplateBuilder b;
    b.Add({{QStringLiteral("<单位名称>"), b.Width()}}, kTitle);
    b.Add({{QStringLiteral("员工登记表"), b.Width()}}, kSubtitle);
    const TLineStyle row{32, true, -16, 0};
    const std::vector<std::pair<QString, QString>> photoRows{
        {QStringLiteral("EMPLOYEE_ID"), QStringLiteral("EMPLOYEE_NAME")},
        {QStringLiteral("EMPLOYEE_SEX"), QStringLiteral("EMPLOYEE_BIRTHDAY")},
        {QStringLiteral("EMPLOYEE_CARD_ID"), QStringLiteral("EMPLOYEE_TEXT_FIELD1")},
        {QStringLiteral("EMPLOYEE_TEXT_FIELD2"), QStringLiteral("EMPLOYEE_TEXT_FIELD3")},
        {QStringLiteral("EMPLOYEE_TEXT_FIELD4"), QStringLiteral("EMPLOYEE_TEXT_FIELD5")}};
    // A photo column for a 3:4 photo the height of the five lines beside it;
    // the value columns then hold an 18-character identity card number and a
    // ten-character name on one line.
    const int photoWidth = 123, labelWidth = 90;
    // Two equal value widths out of what the photo and two labels leave; the fourth cell then
    // takes the remainder, so each row spans Width() exactly.
    const int valueWidth = (b.Width() - photoWidth - 2 * labelWidth) / 2;
    const int firstLine = 2;
    for (size_t i = 0; i < photoRows.size(); ++i) {
        const auto& [a, c] = photoRows[i];
        b.Add({{label(a), labelWidth},
               {field(a), valueWidth, 0},
               {label(c), labelWidth},
               {field(c), b.Width() - photoWidth - 2 * labelWidth - valueWidth, 0},
               {i == 0 ? QStringLiteral("@M.EMPLOYEE_PHOTO") : QString(), photoWidth}},
              row);
    }
    b.Combine(firstLine, 4, int(photoRows.size()) - 1);
    const std::vector<std::pair<QString, QString>> pairRows{
        {QStringLiteral("EMPLOYEE_DATE_FIELD1"), QStringLiteral("EMPLOYEE_TEXT_FIELD6")},
        {QStringLiteral("EMPLOYEE_DATE_FIELD2"), QStringLiteral("EMPLOYEE_DATE_FIELD3")},
        {QStringLiteral("EMPLOYEE_TEXT_FIELD8"), QString()},
        {QStringLiteral("EMPLOYEE_NUMBER_FIELD1"), QStringLiteral("EMPLOYEE_NUMBER_FIELD2")},
        {QStringLiteral("EMPLOYEE_NUMBER_FIELD3"), QStringLiteral("EMPLOYEE_NUMBER_FIELD4")}};
    const int half = (b.Width() - 2 * labelWidth) / 2;
    for (const auto& [a, c] : pairRows) {
        // The pair with no right field name shows kDeptCaption and a braced field of the same
        // text, not a layout caption.
        const QString rightLabel = c.isEmpty() ? kDeptCaption : label(c);
        const QString rightField = QLatin1Char('{') + rightLabel + QLatin1Char('}');
        b.Add({{label(a), labelWidth},
               {field(a), half, 0},
               {rightLabel, labelWidth},
               {rightField, b.Width() - 2 * labelWidth - half, 0}},
              row);
    }
    const int wide = b.Width() - labelWidth;
    b.Add({{label(QStringLiteral("EMPLOYEE_TEXT_NOTE")), labelWidth},
           {field(QStringLiteral("EMPLOYEE_TEXT_NOTE")), wide, 0}},
          row);
    // These two rows use fixed texts, not CaptionOf, and fixed heights of 240 and 120.
    b.Add({{QStringLiteral("员工简历"), labelWidth}, {QStringLiteral("{员工简历}"), wide, 0}},
          TLineStyle{240, true, -16, 0});
    b.Add({{QStringLiteral("员工附注"), labelWidth}, {QStringLiteral("{员工附注}"), wide, 0}},
          TLineStyle{120, true, -16, 0});
    b.Add({{QStringLiteral("<DATE>"), b.Width(), 2}}, kPlain);
    return b.Finish();
}

} // namespace

// Returns the five templates in a fixed order with fixed PrintId, PrintIndex and PrintName. The id
// and name captions come from the employee layout even for the rewards and attendance lists. In
// every list the column widths add to 603, or 643 with the 40-wide row-number column. Only the
// second list passes sum columns.
std::vector<TShippedTemplate> BuildShippedTemplates(const TShippedCaptions& c) {
    const TLayoutCaptions& e = c.Employee;
    auto emp = [&](const char* name) { return CaptionOf(e, QLatin1String(name)); };
    const QString id = emp("EMPLOYEE_ID"), name = emp("EMPLOYEE_NAME");
    std::vector<TShippedTemplate> out;
    out.push_back({QStringLiteral("200700000007"), QStringLiteral("EmployeeFormMaster1"),
                   QStringLiteral("员工资料"),
                   ListTemplate(QStringLiteral("员工资料"),
                                {{id, 80},
                                 {name, 80},
                                 {kDeptCaption, 110},
                                 {emp("EMPLOYEE_SEX"), 40},
                                 {emp("EMPLOYEE_BIRTHDAY"), 90},
                                 {emp("EMPLOYEE_TEXT_FIELD5"), 100},
                                 {emp("EMPLOYEE_TEXT_FIELD8"), 103}},
                                {})});
    out.push_back({QStringLiteral("200700000008"), QStringLiteral("EmployeeFormMaster1"),
                   QStringLiteral("员工保险及薪金资料"),
                   ListTemplate(QStringLiteral("员工保险及薪金资料"),
                                {{id, 80},
                                 {name, 80},
                                 {kDeptCaption, 91},
                                 {emp("EMPLOYEE_NUMBER_FIELD1"), 88},
                                 {emp("EMPLOYEE_NUMBER_FIELD2"), 88},
                                 {emp("EMPLOYEE_NUMBER_FIELD3"), 88},
                                 {emp("EMPLOYEE_NUMBER_FIELD4"), 88}},
                                {5, 6, 7, 8})});
    out.push_back({QStringLiteral("200700000009"), QStringLiteral("EmployeeFormMaster2"),
                   QStringLiteral("员工登记表"), RegisterTemplate(e)});
    const TLayoutCaptions& r = c.Rewards;
    out.push_back({QStringLiteral("200700000010"), QStringLiteral("RewardsForm"),
                   QStringLiteral("员工奖罚资料报表"),
                   ListTemplate(QStringLiteral("员工奖罚资料报表"),
                                {{id, 80},
                                 {name, 70},
                                 {kDeptCaption, 85},
                                 {CaptionOf(r, QStringLiteral("REWARDS_DATE_TIME")), 100},
                                 {CaptionOf(r, QStringLiteral("REWARDS_TEXT_FIELD1")), 80},
                                 {CaptionOf(r, QStringLiteral("REWARDS_TEXT_FIELD8")), 94},
                                 {CaptionOf(r, QStringLiteral("REWARDS_TEXT_FIELD12")), 94}},
                                {})});
    const TLayoutCaptions& t = c.Attendance;
    out.push_back({QStringLiteral("200700000011"), QStringLiteral("TimeCardForm"),
                   QStringLiteral("员工考勤资料报表"),
                   ListTemplate(QStringLiteral("员工考勤资料报表"),
                                {{id, 80},
                                 {name, 70},
                                 {kDeptCaption, 85},
                                 {CaptionOf(t, QStringLiteral("TIME_CARD_TEXT_FIELD1")), 80},
                                 {CaptionOf(t, QStringLiteral("TIME_CARD_DATE_TIME")), 96},
                                 {CaptionOf(t, QStringLiteral("START_DATE_TIME")), 96},
                                 {CaptionOf(t, QStringLiteral("FINISH_DATE_TIME")), 96}},
                                {})});
    return out;
}
