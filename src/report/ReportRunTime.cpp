/*
 * Builds the pages of a report from a template and the data sets bound to it. A template is read
 * from a file or a stream and laid out, and its bracketed placeholders are rewritten into field
 * references and marked system texts. The data script binds data sets and variables by name.
 * BuildPages fills the header lines, one detail row per record of the detail data set, and the
 * footer lines; it breaks them into pages by height, keeps page and report sums per column, and
 * hands each page to TSheetWriter. PreparePages builds twice, first to count the pages and then to
 * write them, so page numbers can show the total; ReadPage loads a written page back into
 * PageLines.
 */
#include "ReportRunTime.h"

#include "LinePieces.h"
#include "ReportFormat.h"
#include "SheetWriter.h"

#include "Fun/QZFun.h"
#include "component/JpegImage.h"
#include "platform/Gbk.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace {

const QString kOpenError = QStringLiteral("打开报表错误");
const QString kStreamError = QStringLiteral("格式不正确...");
const QString kNoRecords = QStringLiteral("没有数据记录");
const QString kSumReadError = QStringLiteral("统计时发生错误，请检查模板设置是否正确");
// A cell whose display format equals this text prints its amount through AmountToUpperWords
// instead of a picture.
const QString kUpperWordsFormat = QStringLiteral("大写金额");

// ASCII letters in upper case, every other character kept (Chinese names stay).
QString AsciiUpper(const QString& text) {
    QString out = text;
    for (QChar& ch : out)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 32);
    return out;
}

bool IsMarked(const QString& text) {
    // An empty text is never marked. Marked texts are the <...> system values made by
    // RewritePlaceholder, the page numbers and the sums.
    return !text.isEmpty() && text.at(0) == QChar(kSystemMark);
}

// The keyword of a marked text, ASCII letters in upper case.
QString KeywordOf(const QString& text) {
    return AsciiUpper(text.mid(1));
}

// Spaces and control characters cut from both ends.
QString TrimControls(const QString& text) {
    int from = 0, to = int(text.size());
    // Every character at or below U+0020 counts, so "\t Date\r\n" trims to "Date".
    while (from < to && text.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 0x20)
        --to;
    return text.mid(from, to - from);
}

QString WithoutChars(QString text, const QString& chars) {
    for (const QChar ch : chars)
        text.remove(ch);
    return text;
}

bool IsNumeric(const TField* field) {
    // Only integer, float and currency fields take pictures and sums; every other type prints
    // through AsString.
    const TFieldType t = field->DataType();
    return t == ftInteger || t == ftFloat || t == ftCurrency;
}

// The exact value of a numeric field; empty when it cannot be read as a number.
std::optional<TDecimal> DecimalOf(const TField* field) {
    if (field->DataType() == ftInteger)
        return TDecimal(field->AsLargeInt());
    const QVariant v = field->Value();
    if (v.typeId() == QMetaType::QString)
        return TDecimal::FromText(v.toString().trimmed());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return TDecimal::FromDouble(d);
}

// Picture bytes as a BMP file image: BMP kept as it is, JPEG decoded and
// saved as BMP; empty when the bytes are neither.
QByteArray PictureAsBmp(const QByteArray& bytes) {
    if (bytes.startsWith("BM")) {
        // The length comes from the BMP's own header, so bytes stored after the image are dropped;
        // a length that cannot be read gives no picture.
        const qint64 length = BmpImageLength(bytes, 0);
        return length > 0 ? bytes.left(length) : QByteArray();
    }
    // A JPEG starts with the bytes FF D8, its start-of-image marker.
    if (bytes.size() < 3 || uint8_t(bytes[0]) != 0xFF || uint8_t(bytes[1]) != 0xD8)
        return {};
    // The bytes go through a temporary file because LoadJpegFile reads from a file name;
    // QTemporaryFile removes the file when it goes out of scope.
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return {};
    QImage image;
    if (!LoadJpegFile(file.fileName(), image))
        return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return {};
    return out;
}

// A copy of a blank detail row: the same cells, geometry and formats, no
// texts, nothing measured again. Blank rows join no combination.
std::unique_ptr<TReportLine> CopyOfBlankRow(const TReportLine& blank) {
    auto line = std::make_unique<TReportLine>();
    line->ContentHeight = blank.ContentHeight;
    line->DragHeight = blank.DragHeight;
    line->Cells.reserve(blank.Cells.size());
    for (const auto& from : blank.Cells) {
        auto cell = std::make_unique<TReportCell>();
        cell->OwnerLine = line.get();
        cell->CopyFrom(*from, false);
        cell->DisplayFormat = from->DisplayFormat;
        cell->Picture = from->Picture;
        cell->HasPicture = from->HasPicture;
        line->Cells.push_back(std::move(cell));
    }
    return line;
}

bool IsPictureBytes(const QByteArray& bytes) {
    // These are the same leading bytes PictureAsBmp accepts. A blob that passes becomes a cell
    // picture; any other blob prints as text.
    return bytes.startsWith("BM") ||
           (bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8);
}

} // namespace

// ---- pages taller than a sheet (LinePieces.h)

namespace {

// A cell of a piece of a page line: the layout and format of `from` with the
// given text and height; no picture (the first piece takes it over) and no
// combination (a piece stands alone). Nothing is measured: the piece's height
// comes from the lines of the text laid out before.
std::unique_ptr<TReportCell> PieceCell(const TReportCell& from, TReportLine* line, const QString& text,
                                       int requiredHeight) {
    auto c = std::make_unique<TReportCell>();
    c->OwnerLine = line;
    c->TextMargin = from.TextMargin;
    c->CellIndex = from.CellIndex;
    c->CellLeft = from.CellLeft;
    c->CellWidth = from.CellWidth;
    c->MinHeight = from.MinHeight;
    c->LeftLine = from.LeftLine;
    c->LeftLineWidth = from.LeftLineWidth;
    c->TopLine = from.TopLine;
    c->TopLineWidth = from.TopLineWidth;
    c->RightLine = from.RightLine;
    c->RightLineWidth = from.RightLineWidth;
    c->BottomLine = from.BottomLine;
    c->BottomLineWidth = from.BottomLineWidth;
    c->Diagonals = from.Diagonals;
    c->TextColor = from.TextColor;
    c->BackColor = from.BackColor;
    c->HorzAlign = from.HorzAlign;
    c->VertAlign = from.VertAlign;
    c->CellFont = from.CellFont;
    c->DisplayFormat = from.DisplayFormat;
    c->CellText = text;
    c->RequiredHeight = requiredHeight;
    return c;
}

} // namespace

TLineFlow FlowOf(const TReportLine& line) {
    // The flow has one entry per cell, in cell order, because SplitLine indexes it by the cells'
    // positions. Its From fields carry how many text lines earlier pieces have taken.
    TLineFlow flow(line.Cells.size());
    for (size_t j = 0; j < line.Cells.size(); ++j) {
        const TReportCell& cell = *line.Cells[j];
        TCellFlow& f = flow[j];
        f.Text = cell.CellText;
        // An empty cell is laid out on one sample character so it still gets a line step for its
        // height. Its Starts stay empty, so it has no lines to split.
        const TCellTextLayout layout = cell.LayOutText(f.Text.isEmpty() ? QStringLiteral("汉") : f.Text);
        f.Step = layout.LineStep();
        if (!f.Text.isEmpty()) {
            f.Starts = layout.LineStarts(f.Text);
            // A text ending in CR LF counts one line more when SplitLine works out the height of
            // the rest piece.
            f.BreakAtEnd = Gbk::ByteLength(f.Text) > 1 && f.Text.endsWith(QLatin1String("\r\n"));
        }
    }
    return flow;
}

namespace {

// Lines `from`..`to` − 1 of a flow's text, less the break that ended the last
// of them.
QString TextPiece(const TCellFlow& f, int from, int to) {
    const int begin = f.Starts[size_t(from)];
    const int end = to < int(f.Starts.size()) ? f.Starts[size_t(to)] : int(f.Text.size());
    QString piece = f.Text.mid(begin, end - begin);
    if (piece.endsWith(QLatin1String("\r\n")))
        piece.chop(2);
    else if (piece.endsWith(QLatin1Char('\r')) || piece.endsWith(QLatin1Char('\n')))
        piece.chop(1);
    return piece;
}

} // namespace

TLinePieces SplitLine(const TReportLine& line, TLineFlow& flow, qint64 room, bool forced) {
    const int space = int(std::clamp<qint64>(room, 0, INT_MAX));
    auto first = std::make_unique<TReportLine>();
    auto rest = std::make_unique<TReportLine>();
    std::vector<int> taken(line.Cells.size(), 0);
    bool moved = false, left = false;
    for (size_t j = 0; j < line.Cells.size(); ++j) {
        const TReportCell& cell = *line.Cells[j];
        const TCellFlow& f = flow[j];
        const int remaining = int(f.Starts.size()) - f.From;
        int k = 0;
        if (remaining > 0) {
            // A piece of k lines is as high as k lines (an empty one as one).
            auto heightOf = [&](int lines) { return cell.HeightForLines(std::max(lines, 1), f.Step); };
            // The estimate is only a first guess from the line step. The two loops correct it
            // against HeightForLines: down while k lines are too high (never below 1 when forced),
            // then up while one more line still fits.
            const qint64 estimate =
                (qint64(space) - 2 - cell.TopLineWidth - cell.BottomLineWidth) / std::max(1, f.Step);
            k = int(std::clamp<qint64>(estimate, 0, remaining));
            const int least = forced ? 1 : 0;
            while (k > least && heightOf(k) > space)
                --k;
            while (k < remaining && heightOf(k + 1) <= space)
                ++k;
            k = std::max(k, least);
        }
        const QString head = k > 0 ? TextPiece(f, f.From, f.From + k) : QString();
        auto headCell = PieceCell(cell, first.get(), head, cell.HeightForLines(std::max(k, 1), f.Step));
        // The first piece takes the picture and at most the room as its minimum height. The rest
        // keeps only the part of the minimum height that exceeds the room.
        headCell->MinHeight = std::min(cell.MinHeight, space);
        headCell->Picture = cell.Picture;
        headCell->HasPicture = cell.HasPicture;
        const int after = remaining - k;
        // The rest takes the whole text from the first line not taken, line breaks included. A
        // cell with nothing left gets an empty rest piece one line high.
        const QString tail = after > 0 ? f.Text.mid(f.Starts[size_t(f.From + k)]) : QString();
        const qint64 tailLines = after > 0 ? qint64(after) + (f.BreakAtEnd ? 1 : 0) : 1;
        auto restCell = PieceCell(cell, rest.get(), tail, cell.HeightForLines(tailLines, f.Step));
        restCell->MinHeight = int(std::max<qint64>(0, qint64(cell.MinHeight) - space));
        taken[j] = k;
        moved = moved || k > 0;
        left = left || after > 0;
        first->Cells.push_back(std::move(headCell));
        rest->Cells.push_back(std::move(restCell));
    }
    first->DragHeight = space;
    first->UpdateCells();
    // Unless forced, the split fails when a cell has text left but no cell gave a line, or when
    // the first piece still grows past the room. The flow's From fields advance only after this
    // test, so a failed split leaves the flow as it was.
    if (!forced && ((left && !moved) || first->LineHeight() > space))
        return {};
    for (size_t j = 0; j < flow.size(); ++j)
        flow[j].From += taken[j];
    TLinePieces out;
    out.First = std::move(first);
    // A rest line is made only while some cell has text left. Its drag height is the part of the
    // original drag height that exceeds the room.
    if (left) {
        rest->DragHeight = int(std::max<qint64>(0, qint64(line.DragHeight) - space));
        rest->UpdateCells();
        out.Rest = std::move(rest);
    }
    return out;
}

bool IsSumText(const QString& text) {
    // Keywords are compared by prefix in upper case, so a lower-case sum( counts too. SUMPAGE(
    // does not begin with SUM(, so IsSumText and IsSumPageText never both hold.
    return IsMarked(text) && KeywordOf(text).startsWith(QLatin1String("SUM("));
}

bool IsSumPageText(const QString& text) {
    return IsMarked(text) && KeywordOf(text).startsWith(QLatin1String("SUMPAGE("));
}

bool IsPageNumText(const QString& text) {
    return IsMarked(text) && KeywordOf(text).startsWith(QLatin1String("PAGENUM"));
}

TReportRunTime::TReportRunTime(QObject* owner) : QObject(owner) {
    // Messages go to an info box, and SystemValue reads the time from Clock. Both can be replaced;
    // message stays silent while OnMessage is empty.
    OnMessage = [](const QString& text) { ShowInfoBox(text); };
    Clock = [] { return QDateTime::currentDateTime(); };
}

TReportRunTime::~TReportRunTime() {
    PageLines.clear();
}

void TReportRunTime::message(const QString& text) const {
    if (OnMessage)
        OnMessage(text);
}

// ---- loading

void TReportRunTime::SetReportFile(const QString& fileName) {
    m_reportFile = fileName;
    // An empty name is stored but loads nothing, and the current template stays.
    if (!fileName.isEmpty())
        LoadTemplateFile();
}

void TReportRunTime::LoadTemplateFile() {
    QFile file(m_reportFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(m_reportFile, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    // The file is read into a fresh template first. A template that does not read leaves the
    // current one in place and shows kOpenError instead of throwing.
    TReportTemplate fresh;
    if (TReportTemplate::Read(bytes, 0, fresh) != TTemplateReadResult::Ok) {
        message(kOpenError);
        return;
    }
    Template = std::move(fresh);
    rewriteTemplate();
}

bool TReportRunTime::LoadTemplateFromStream(const QByteArray& bytes, qint64 position, TStreamKind kind) {
    TReportTemplate fresh;
    if (TReportTemplate::Read(bytes, position, fresh, kind) != TTemplateReadResult::Ok) {
        message(kStreamError);
        return false;
    }
    Template = std::move(fresh);
    rewriteTemplate();
    return true;
}

void TReportRunTime::rewriteTemplate() {
    // After Layout, each cell's text is replaced by its rewritten form. From here on the template
    // holds @ and # field references and marked texts, not the brackets typed in the designer.
    Template.Layout();
    for (const auto& line : Template.Lines)
        for (const auto& cell : line->Cells)
            cell->CellText = RewritePlaceholder(cell->CellText);
}

// ---- data script

void TReportRunTime::SetSetData(const QStringList& lines) {
    SetData = lines;
    for (const QString& line : lines)
        RunScriptLine(false, true, line);
}

TDataSet* TReportRunTime::FindComponentDataSet(const QString& path) const {
    const int dot = int(path.indexOf(QLatin1Char('.')));
    const QObject* owner = nullptr;
    QString name = path;
    // A dotted path names a top-level window, matched by class name ("T" plus the form name) or by
    // object name, and then a data set that window owns; the data set name is cut to 255
    // characters. Without a dot, the data sets of this object's parent are searched. Data set
    // names match case-insensitively, and a window that is not found gives null.
    if (dot >= 0) {
        const QString formName = path.left(dot);
        name = path.mid(dot + 1, 255);
        const QByteArray className = "T" + formName.toUtf8();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (className == w->metaObject()->className() ||
                (!formName.isEmpty() && w->objectName() == formName)) {
                owner = w;
                break;
            }
        }
        if (!owner)
            return nullptr;
    } else {
        owner = parent();
    }
    if (!owner || name.isEmpty())
        return nullptr;
    for (TDataSet* ds : TDataSet::OwnedBy(owner))
        if (ds->Name.compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

void TReportRunTime::RunScriptLine(bool disableControls, bool apply, const QString& line) {
    try {
        // A line reads COMMAND(first,second). The first comma after '(' and the first ')' after
        // that comma split the arguments, so "SetDataSet(Master,Form1.Query1)" gives SETDATASET,
        // "Master" and "Form1.Query1". A line missing any of the three marks does nothing.
        const int open = int(line.indexOf(QLatin1Char('(')));
        if (open < 0)
            return;
        const QString command = line.left(open).toUpper();
        const int comma = int(line.indexOf(QLatin1Char(','), open + 1));
        if (comma < 0)
            return;
        const int close = int(line.indexOf(QLatin1Char(')'), comma + 1));
        if (close < 0)
            return;
        const QString first = line.mid(open + 1, comma - open - 1);
        const QString second = line.mid(comma + 1, close - comma - 1);
        if (command == QLatin1String("SETDATASET")) {
            TDataSet* ds = FindComponentDataSet(second);
            if (!ds)
                return;
            // With apply false, the line only enables the data set's controls again. This undoes a
            // DisableControls from an earlier run; Preview runs every line this way when it ends.
            if (!apply) {
                ds->EnableControls();
                return;
            }
            if (disableControls)
                ds->DisableControls();
            // The data set is opened when inactive and bound under the first argument. A later
            // binding of the same name hides the earlier one, because FindDataSet searches from
            // the back.
            if (!ds->Active())
                ds->Open();
            AddDataSet(first, ds);
        } else if (command == QLatin1String("SETVARVALUE") && apply) {
            SetVarValue(first, second);
        }
    } catch (...) {
        // A line that cannot run binds nothing; the data script stays silent.
    }
}

void TReportRunTime::AddDataSet(const QString& name, TDataSet* dataSet) {
    // Names are stored in upper case and duplicates are kept, so lookups must pass upper-case
    // names: FindDataSet compares them exactly.
    DataSets.push_back({dataSet, name.toUpper()});
}

TDataSet* TReportRunTime::FindDataSet(const QString& name) const {
    for (auto it = DataSets.rbegin(); it != DataSets.rend(); ++it)
        if (it->Name == name)
            return it->DataSet;
    return nullptr;
}

void TReportRunTime::SetVarValue(const QString& name, const QString& value) {
    if (name.isEmpty())
        return;
    const QString key = AsciiUpper(name);
    bool found = false;
    // Names are keyed in ASCII upper case, which matches KeywordOf in SystemValue. Every item
    // already under the key takes the new value; otherwise a new item is appended.
    for (TVarTableItem& item : VarTable)
        if (item.Name == key) {
            item.Value = value;
            found = true;
        }
    if (!found)
        VarTable.push_back({key, value});
}

// ---- the template language

QString TReportRunTime::RewritePlaceholder(const QString& text) const {
    struct TPair {
        QChar Open, Close;
        int Kind; // 0 master, 1 detail, 2 system value
    };
    // The pairs are tried in this order, each by the first opening and the first closing character
    // in the text. The first pair found decides the result: an empty name or no matching print
    // field leaves the text unchanged, and later pairs are not tried. A match replaces the whole
    // cell text; e.g. "[Amount]" with a detail print field captioned Amount, of data set Orders
    // and field AMT, becomes "#Orders.AMT".
    for (const TPair& pair :
         {TPair{QLatin1Char('{'), QLatin1Char('}'), 0}, TPair{QLatin1Char('['), QLatin1Char(']'), 1},
          TPair{QLatin1Char('<'), QLatin1Char('>'), 2}}) {
        const int open = int(text.indexOf(pair.Open));
        const int close = int(text.indexOf(pair.Close));
        // A pair with either character missing, or with the closing character first, is skipped.
        if (open < 0 || open >= close)
            continue;
        const QString name = TrimControls(text.mid(open + 1, close - open - 1));
        if (name.isEmpty())
            return text;
        if (pair.Kind == 2)
            return QString(QChar(kSystemMark)) + name;
        for (const TPrintFields& f : PrintFields) {
            if (f.FieldName.isEmpty() || f.Caption != name)
                continue;
            // A caption counts only when its print field is listed for that part: the master list
            // for {} and the detail list for [].
            if (pair.Kind == 0 ? !f.InMasterList : !f.InDetailList)
                continue;
            return QString(pair.Kind == 0 ? QLatin1Char('@') : QLatin1Char('#')) + f.DataSetName +
                   QLatin1Char('.') + f.FieldName;
        }
        return text;
    }
    return text;
}

QString TReportRunTime::SystemValue(const QString& text) const {
    if (!IsMarked(text))
        return {};
    const QString key = KeywordOf(text);
    // The row-number keyword gives no text here; BuildPages writes each row's number into such
    // cells.
    if (key == QStringLiteral("序号"))
        return {};
    QString result;
    const QDateTime now = Clock ? Clock() : QDateTime::currentDateTime();
    const QString date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = now.time().toString(QStringLiteral("HH:mm:ss"));
    if (key == QLatin1String("DATE"))
        result = date;
    else if (key == QLatin1String("TIME"))
        result = time;
    else if (key == QLatin1String("DATETIME"))
        result = time == QLatin1String("00:00:00") ? date : date + QLatin1Char(' ') + time;
    // A variable set by SETVARVALUE under the same key wins over the built-in values. An unknown
    // key gives an empty text.
    for (const TVarTableItem& item : VarTable)
        if (item.Name == key) {
            result = item.Value;
            break;
        }
    return result;
}

TField* TReportRunTime::FieldOfPlaceholder(const QString& text) const {
    const QString rest = text.mid(1);
    const int dot = int(rest.indexOf(QLatin1Char('.')));
    // The data set name is the part between the first character and the first dot, with spaces and
    // tabs removed, in upper case. An unknown set name falls back to DefaultDataSet. A text with
    // no dot names no field and gives null.
    const QString setName = WithoutChars(dot < 0 ? rest : rest.left(dot), QStringLiteral(" \t")).toUpper();
    const QString fieldName = dot < 0 ? QString() : WithoutChars(rest.mid(dot + 1), QStringLiteral(" \t."));
    TDataSet* ds = FindDataSet(setName);
    if (!ds)
        ds = DefaultDataSet;
    if (!ds || fieldName.isEmpty())
        return nullptr;
    return ds->FindField(fieldName);
}

QString TReportRunTime::cellValueText(TField* field, TReportCell& pageCell) const {
    if (!field)
        return {};
    const QString& format = pageCell.DisplayFormat;
    if (IsNumeric(field)) {
        // Without a format, the field's own DisplayText is used. With a format, a null field
        // prints nothing, and the value is read exactly through DecimalOf; a value that cannot be
        // read gives an empty text.
        if (format.isEmpty())
            return field->DisplayText();
        if (field->IsNull())
            return {};
        if (format == kUpperWordsFormat)
            return AmountToUpperWords(field->AsString());
        const std::optional<TDecimal> value = DecimalOf(field);
        return value ? FormatByPicture(format, *value) : QString();
    }
    if (field->DataType() == ftBlob) {
        if (field->IsNull())
            return {};
        const QByteArray bytes = field->Value().toByteArray();
        // A blob holding a BMP or JPEG becomes the page cell's picture and prints no text.
        // HasPicture stays false when the bytes could not be turned into a BMP.
        if (IsPictureBytes(bytes)) {
            pageCell.Picture = PictureAsBmp(bytes);
            pageCell.HasPicture = !pageCell.Picture.isEmpty();
            return {};
        }
    }
    return field->AsString();
}

void TReportRunTime::FillCell(bool blank, TReportCell& pageCell, TDataSet* detail, const TReportCell& tc) {
    pageCell.TextMargin = tc.TextMargin;
    pageCell.CellIndex = tc.CellIndex;
    pageCell.CellLeft = tc.CellLeft;
    pageCell.CellWidth = tc.CellWidth;
    pageCell.RequiredHeight = tc.RequiredHeight;
    pageCell.LeftLine = tc.LeftLine;
    pageCell.LeftLineWidth = tc.LeftLineWidth;
    pageCell.TopLine = tc.TopLine;
    pageCell.TopLineWidth = tc.TopLineWidth;
    pageCell.RightLine = tc.RightLine;
    pageCell.RightLineWidth = tc.RightLineWidth;
    pageCell.BottomLine = tc.BottomLine;
    pageCell.BottomLineWidth = tc.BottomLineWidth;
    pageCell.Diagonals = tc.Diagonals;
    pageCell.TextColor = tc.TextColor;
    pageCell.BackColor = tc.BackColor;
    pageCell.HorzAlign = tc.HorzAlign;
    pageCell.VertAlign = tc.VertAlign;
    pageCell.DisplayFormat = tc.DisplayFormat;
    pageCell.CellFont = tc.CellFont;
    pageCell.Picture = tc.Picture;
    pageCell.HasPicture = tc.HasPicture;
    pageCell.CellRect = {};
    pageCell.TextRect = {};

    const QString& text = tc.CellText;
    QString printed;
    if (blank) {
        printed.clear();
    } else if (text.startsWith(QLatin1Char('@'))) {
        printed = cellValueText(FieldOfPlaceholder(text), pageCell);
    } else if (text.startsWith(QLatin1Char('#'))) {
        const int dot = int(text.indexOf(QLatin1Char('.')));
        const QString fieldName =
            dot < 0 ? QString() : WithoutChars(text.mid(dot + 1), QStringLiteral(" \t."));
        TField* field = detail && !fieldName.isEmpty() ? detail->FindField(fieldName) : nullptr;
        printed = cellValueText(field, pageCell);
    } else if (IsPageNumText(text) || IsSumText(text) || IsSumPageText(text)) {
        printed = text;
    } else if (IsMarked(text)) {
        printed = SystemValue(text);
    } else {
        printed = text;
    }
    pageCell.CellText = printed;

    if (tc.OwnerCell) {
        TReportCell* owner = nullptr;
        // The owner's page cell is looked up among the entries of cells filled so far, newest
        // first. BuildPages empties CellTable between the header, the footer and each detail row,
        // so a combination is looked up only within one part.
        for (auto it = CellTable.rbegin(); it != CellTable.rend(); ++it)
            if (it->TemplateCell == tc.OwnerCell) {
                owner = it->PageCell;
                break;
            }
        if (owner)
            owner->AddMergedCell(&pageCell);
        else
            CellTable.push_back({tc.OwnerCell, &pageCell});
    }
    // A cell that combines others records its page cell, so the cells it combines can join it when
    // they are filled later.
    if (!tc.MergedCells.empty())
        CellTable.push_back({&tc, &pageCell});
    pageCell.CalcHeight();
}

std::unique_ptr<TReportLine> TReportRunTime::fillLine(const TReportLine& templateLine, TDataSet* detail,
                                                      bool blank) {
    auto line = std::make_unique<TReportLine>();
    line->ContentHeight = templateLine.ContentHeight;
    line->DragHeight = templateLine.DragHeight;
    for (const auto& tc : templateLine.Cells) {
        auto cell = std::make_unique<TReportCell>();
        cell->OwnerLine = line.get();
        TReportCell* c = cell.get();
        // The cell joins the line before FillCell runs, so the line holds it while it is filled.
        line->Cells.push_back(std::move(cell));
        FillCell(blank, *c, detail, *tc);
    }
    return line;
}

bool TReportRunTime::addRecordSums(const TReportLine& detailLine, TDataSet* detail, int sign) {
    // Sums read the detail data set's current record, so callers run this while the data set
    // stands on the row's record: with +1 when a row is added, and with -1 when a row is taken
    // back off a page. Cell k of the detail line feeds column k, which SUM(k + 1) reads. Cells
    // without #, non-numeric fields and null fields add nothing; a value that cannot be read stops
    // with false.
    if (!detail)
        return true;
    const int count = std::min(int(detailLine.Cells.size()), kSumColumns);
    for (int k = 0; k < count; ++k) {
        const QString& text = detailLine.Cells[size_t(k)]->CellText;
        if (!text.startsWith(QLatin1Char('#')))
            continue;
        const int dot = int(text.indexOf(QLatin1Char('.')));
        const QString fieldName =
            dot < 0 ? QString() : WithoutChars(text.mid(dot + 1), QStringLiteral(" \t."));
        TField* field = fieldName.isEmpty() ? nullptr : detail->FindField(fieldName);
        if (!field || !IsNumeric(field))
            continue;
        try {
            if (field->IsNull())
                continue;
            const std::optional<TDecimal> value = DecimalOf(field);
            if (!value)
                return false;
            if (sign > 0) {
                PageSums[size_t(k)] += *value;
                TotalSums[size_t(k)] += *value;
            } else {
                PageSums[size_t(k)] -= *value;
                TotalSums[size_t(k)] -= *value;
            }
        } catch (...) {
            return false;
        }
    }
    return true;
}

// ---- page building

int TReportRunTime::BuildPages(bool writePages, int totalPages) {
    // Every build starts from empty streams, sums, counters and cell tables. buildEnd clears the
    // page lines, the cell table and the stored sum texts on every way out, the early returns
    // included.
    PageStreams.clear();
    m_pagesInPlace.clear();
    PageSums.fill(TDecimal());
    TotalSums.fill(TDecimal());
    SumLineIndex = 0;
    BodyLineCount = 0;
    PageNo = 1;
    RowNo = 1;
    PageLines.clear();
    CellTable.clear();

    struct TBuildEnd {
        TReportRunTime* Self;
        ~TBuildEnd() {
            Self->PageLines.clear();
            Self->CellTable.clear();
            Self->m_pageSumTexts.clear();
        }
    } buildEnd{this};

    // Heights are summed in 64 bits: however tall the lines, the page tests
    // below compare true totals.
    const TTemplateHeader& h = Template.Header;
    // T, B and P are the top margin, bottom margin and page height. H, D, F and FA below are the
    // heights of the header, the gathered detail rows, the short footer and the full footer.
    const qint64 T = h.TopMargin, B = h.BottomMargin, P = h.PageHeight;

    std::vector<std::unique_ptr<TReportLine>> header;
    qint64 H = 0;
    int detailIndex = -1;
    TDataSet* detail = nullptr;
    int N = 0;
    for (int li = 0; li < Template.LineCount(); ++li) {
        const TReportLine& tl = *Template.Line(li);
        // The detail line is the first template line with a cell beginning with '#'. That cell's
        // set name chooses the detail data set (DefaultDataSet when unknown); N is its record
        // count, and an active data set starts at its first record. The lines above it form the
        // header, filled once with no detail data set.
        const TReportCell* mark = nullptr;
        for (const auto& tc : tl.Cells)
            if (tc->CellText.startsWith(QLatin1Char('#'))) {
                mark = tc.get();
                break;
            }
        if (mark) {
            detailIndex = li;
            const QString rest = mark->CellText.mid(1);
            const int dot = int(rest.indexOf(QLatin1Char('.')));
            detail =
                FindDataSet(WithoutChars(dot < 0 ? rest : rest.left(dot), QStringLiteral(" \t")).toUpper());
            if (!detail)
                detail = DefaultDataSet;
            N = detail ? detail->RecordCount() : 0;
            if (detail && detail->Active())
                detail->First();
            break;
        }
        auto line = fillLine(tl, nullptr, false);
        line->UpdateCells();
        H += line->LineHeight();
        header.push_back(std::move(line));
    }

    TSheetWriter sheets(*this, writePages, totalPages);
    // Without a detail line, the header lines make one page. PageNo is stepped back by one to give
    // the page count; the writing pass returns 0.
    if (detailIndex < 0) {
        std::vector<TReportLine*> lines;
        for (const auto& line : header)
            lines.push_back(line.get());
        sheets.WritePage(lines, 0, 0);
        --PageNo;
        return writePages ? 0 : PageNo;
    }

    // A combination joins only cells of one part (header, detail row,
    // footer): header and footer lines serve every page while detail rows go
    // at each page end, so no page cell may list a cell of another part.
    CellTable.clear();

    // Footer lines, filled once with the detail data set at its first record.
    std::vector<std::unique_ptr<TReportLine>> footer;
    std::vector<TReportLine*> shortFooter, fullFooter;
    qint64 F = 0, FA = 0;
    for (int li = detailIndex + 1; li < Template.LineCount(); ++li) {
        const TReportLine& tl = *Template.Line(li);
        auto line = fillLine(tl, detail, false);
        line->UpdateCells();
        bool hasSum = false;
        for (const auto& tc : tl.Cells)
            if (IsSumText(tc->CellText))
                hasSum = true;
        // A footer line with a SUM cell goes only into the full footer of the last page; every
        // other footer line goes on every page. SumLineIndex keeps the template index of the first
        // such line.
        if (hasSum) {
            if (SumLineIndex == 0)
                SumLineIndex = li;
        } else {
            shortFooter.push_back(line.get());
            F += line->LineHeight();
        }
        fullFooter.push_back(line.get());
        FA += line->LineHeight();
        footer.push_back(std::move(line));
    }

    // The header and footer cells that print a total: while the rows are
    // gathered, each is measured again with the total it would print when its
    // text changes, and the heights the page tests use follow. Report totals
    // matter only to the last page's footer.
    struct TSumCell {
        TReportCell* Cell;
        bool EveryPage; // in the header or the short footer
        QString Measured;
        bool Fresh = false;
    };
    std::vector<TSumCell> sumCells;
    auto collectSums = [&](const std::vector<std::unique_ptr<TReportLine>>& lines) {
        for (const auto& line : lines) {
            const bool everyPage = &lines == &header || std::find(shortFooter.begin(), shortFooter.end(),
                                                                  line.get()) != shortFooter.end();
            for (const auto& c : line->Cells)
                if (IsSumText(c->CellText) || IsSumPageText(c->CellText))
                    sumCells.push_back({c.get(), everyPage, QString(), false});
        }
    };
    collectSums(header);
    collectSums(footer);
    auto measureSums = [&](bool lastPage) {
        // Cells on every-page lines are measured each round; the others are measured only for the
        // last page. A cell is measured again only when its total differs from the text it was
        // last measured with on this page. The marked text is put back after CalcHeight so the
        // writer can still resolve it, and quiet keeps sum errors silent while measuring.
        bool changed = false;
        for (TSumCell& s : sumCells) {
            if (!s.EveryPage && !lastPage)
                continue;
            const QString printed = sumCellText(*s.Cell, true);
            if (s.Fresh && printed == s.Measured)
                continue;
            const QString text = std::exchange(s.Cell->CellText, printed);
            s.Cell->CalcHeight();
            s.Cell->CellText = text;
            s.Measured = printed;
            s.Fresh = true;
            changed = true;
        }
        if (!changed)
            return;
        H = F = FA = 0;
        for (const auto& line : header) {
            line->UpdateCells();
            H += line->LineHeight();
        }
        for (const auto& line : footer)
            line->UpdateCells();
        for (const TReportLine* line : shortFooter)
            F += line->LineHeight();
        for (const TReportLine* line : fullFooter)
            FA += line->LineHeight();
    };

    const TReportLine& detailLine = *Template.Line(detailIndex);
    auto fillRow = [&](bool blank) {
        // Each detail row is a combination part of its own, so the cell table is emptied before
        // the row is filled.
        CellTable.clear();
        return fillLine(detailLine, detail, blank);
    };
    std::vector<std::unique_ptr<TReportLine>> rows;
    qint64 D = 0;
    int i = 0;
    bool advancing = true;
    bool padded = false;
    // The loop runs one round past the last record (i == N) to write the last page. It also goes
    // on while the data set still reports records.
    auto detailAtEnd = [&] { return !detail || !detail->Active() || detail->Eof(); };
    while (i <= N || !detailAtEnd()) {
        if (!sumCells.empty())
            measureSums(i == N);
        if (AddSpace && i == N && T + H + D + FA + B < P) {
            // Blank rows fill the room the page leaves above the full footer:
            // as many as fit whole (every blank row is as high as the next).
            // The count is worked out first and is never more than the page
            // has pixels, so no stored size can make this run on.
            // Blank rows are all alike: the first is filled and measured,
            // the others are plain copies of it, so the padding costs no
            // more than the rows it shows.
            auto blank = fillRow(true);
            blank->UpdateCells();
            const qint64 rowHeight = blank->LineHeight();
            if (rowHeight > 0) {
                // E.g. with P = 1123, T = 77, B = 58, H = 200, D = 400 and FA = 100, 288 pixels
                // are left; with blank rows 30 high, 9 rows are added.
                const qint64 count = std::min<qint64>((P - (T + H + D + FA + B)) / rowHeight, P);
                const TReportLine* first = blank.get();
                for (qint64 k = 0; k < count; ++k) {
                    auto row = k == 0 ? std::move(blank) : CopyOfBlankRow(*first);
                    row->UpdateCells();
                    D += row->LineHeight();
                    rows.push_back(std::move(row));
                }
            }
            // padded is set even when the blank row has no height. After that, the last row is
            // never moved off this page to make room for the full footer.
            padded = true;
        }
        // A row that alone overflows the page stays on it: the page then
        // goes on over further sheets rather than lose the row.
        if ((T + H + D + F + B > P && !rows.empty()) || i == N) {
            // The row that overflowed is taken back. The data set steps back onto its record
            // before that record's sums are taken off this page, and i steps back so the next fill
            // puts the same record first on the new page.
            if (i < N && rows.size() > 1) {
                D -= rows.back()->LineHeight();
                rows.pop_back();
                if (detail && detail->Active())
                    detail->Prior();
                if (!addRecordSums(detailLine, detail, -1)) {
                    message(kSumReadError);
                    return 0;
                }
                --i;
            } else if (i == N && T + H + D + FA + B > P && !padded && rows.size() > 1) {
                D -= rows.back()->LineHeight();
                rows.pop_back();
                if (detail && detail->Active())
                    detail->Last();
                advancing = false;
                --i;
                if (!addRecordSums(detailLine, detail, -1)) {
                    message(kSumReadError);
                    return 0;
                }
            }
            // With no rows to write (no records and no padding), no page is written and kNoRecords
            // shows.
            if (rows.empty()) {
                message(kNoRecords);
                break;
            }
            std::vector<TReportLine*> lines;
            for (const auto& line : header)
                lines.push_back(line.get());
            for (const auto& row : rows)
                lines.push_back(row.get());
            const size_t body = lines.size();
            // Only the last page gets the full footer. body counts the header and row lines that
            // come before the footer.
            for (TReportLine* line : i == N ? fullFooter : shortFooter)
                lines.push_back(line);
            sheets.WritePage(lines, header.size(), body);
            // After each page, the sum cells are measured again and the page sums start from zero.
            for (TSumCell& s : sumCells)
                s.Fresh = false;
            PageSums.fill(TDecimal());
            rows.clear();
            D = 0;
        }
        RowNo = i + 1;
        auto row = fillRow(false);
        for (size_t k = 0; k < detailLine.Cells.size(); ++k)
            if (KeywordOf(detailLine.Cells[k]->CellText) == QStringLiteral("序号") &&
                IsMarked(detailLine.Cells[k]->CellText)) {
                row->Cells[k]->CellText = QString::number(RowNo);
                row->Cells[k]->CalcHeight();
            }
        // Sums are added while the data set still stands on this row's record, before Next moves
        // it on.
        if (!addRecordSums(detailLine, detail, +1)) {
            message(kSumReadError);
            return 0;
        }
        row->UpdateCells();
        D += row->LineHeight();
        rows.push_back(std::move(row));
        if (advancing && detail && detail->Active())
            detail->Next();
        ++i;
    }
    --PageNo;
    // The counting pass returns the page count; the writing pass returns the template index of the
    // detail line.
    return writePages ? detailIndex : PageNo;
}

bool TReportRunTime::PageInPlace(int page) const {
    // A page counts as in place only while there is one flag for each stream. Pages are numbered
    // from 1.
    return m_pagesInPlace.size() == PageStreams.size() && page >= 1 && page <= int(m_pagesInPlace.size()) &&
           m_pagesInPlace[size_t(page - 1)];
}

int TReportRunTime::PreparePages() {
    const int count = BuildPages(false, 0);
    BuildPages(true, count);
    return count;
}

void TReportRunTime::AppendPage(int pageNo, int pageCount) {
    PageStreams.emplace_back();
    WritePage(PageStreams.back(), pageNo, pageCount, 0);
}

QString TReportRunTime::resolvedText(const TReportCell& cell, int pageNo, int pageCount) {
    const QString& text = cell.CellText;
    if (!IsMarked(text))
        return text;
    const QString key = KeywordOf(text);
    // The keywords are compared exactly. PAGENUM gives the page number and PAGENUM/ gives the page
    // number and the count. PAGENUM- fills in pageCount before pageNo. Any other marked text is
    // written as it stands.
    if (key == QLatin1String("PAGENUM"))
        return QStringLiteral("第 %1 页").arg(pageNo);
    if (key == QLatin1String("PAGENUM/"))
        return QStringLiteral("第 %1/%2 页").arg(pageNo).arg(pageCount);
    if (key == QLatin1String("PAGENUM-"))
        return QStringLiteral("第 %1-%2 页").arg(pageCount).arg(pageNo);
    if (IsSumPageText(text) || IsSumText(text)) {
        // A sum cell prints the text stored for it in m_pageSumTexts when there is one. Otherwise
        // its text is worked out now from the current sums, with messages shown.
        const auto resolved = m_pageSumTexts.constFind(&cell);
        return resolved != m_pageSumTexts.constEnd() ? *resolved : sumCellText(cell, false);
    }
    return text;
}

QString TReportRunTime::sumCellText(const TReportCell& cell, bool quiet) {
    // A page sum that comes to zero prints nothing. A report sum prints "0" for a zero total and
    // also when its expression cannot be read.
    if (IsSumPageText(cell.CellText))
        return sumText(cell.DisplayFormat, cell.CellText, true, quiet);
    const QString sum = sumText(cell.DisplayFormat, cell.CellText, false, quiet);
    return sum.isEmpty() ? QStringLiteral("0") : sum;
}

void TReportRunTime::WritePage(QByteArray& stream, int pageNo, int pageCount, qint64 position) {
    // The stream is cut at position first, so any bytes after it are dropped. The trailer is a
    // copy, so setting this page's BodyLineCount leaves the template's trailer unchanged.
    stream.truncate(position);
    TTemplateTrailer trailer = Template.Trailer;
    trailer.BodyLineCount = BodyLineCount;
    // A page lives only in memory: its texts go in whole, however long.
    WriteTemplateStream(
        stream, Template.Header, PageLines, trailer,
        [&](const TReportCell& cell) {
            return std::make_pair(resolvedText(cell, pageNo, pageCount), QString());
        },
        TStreamKind::Page);
}

QString TReportRunTime::SumAllText(const QString& format, const QString& text) {
    return sumText(format, text, false);
}

QString TReportRunTime::SumPageText(const QString& format, const QString& text) {
    return sumText(format, text, true);
}

QString TReportRunTime::sumText(const QString& format, const QString& text, bool page, bool quiet) {
    const QString parenMessage = page ? QStringLiteral("统计时发生错误，请检查`Sumpage()设置是否正确")
                                      : QStringLiteral("统计时发生错误，请检查`SumAll()设置是否正确");
    const QString zeroMessage = page ? QStringLiteral("模板中`Sumpage()括号内参数不应为零")
                                     : QStringLiteral("模板中`SumAll()括号内参数不应为零");
    // The expression runs from after the mark, the keyword and its parenthesis (5 characters for
    // SUM(, 9 for SUMPAGE(, the mark included) up to the first ')'.
    const int close = int(text.indexOf(QLatin1Char(')')));
    if (close < 0) {
        if (!quiet)
            message(parenMessage);
        return {};
    }
    const int start = page ? 9 : 5;
    const QString expression = close > start ? text.mid(start, close - start) : QString();
    const auto& sums = page ? PageSums : TotalSums;
    TDecimal value;
    int pos = 0;
    QChar op = QLatin1Char('+');
    // Terms are column numbers joined by + or -, applied from left to right: SUM(1+3-2) gives
    // column 1 plus column 3 minus column 2. A term that is empty or holds anything but digits,
    // spaces included, makes the whole sum zero, with a message unless quiet.
    for (;;) {
        int next = int(expression.size());
        for (int k = pos; k < expression.size(); ++k)
            if (expression[k] == QLatin1Char('+') || expression[k] == QLatin1Char('-')) {
                next = k;
                break;
            }
        const QString number = expression.mid(pos, next - pos);
        bool ok = !number.isEmpty();
        for (const QChar ch : number)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                ok = false;
        if (!ok) {
            if (!quiet)
                message(parenMessage);
            value = TDecimal();
            break;
        }
        // A number longer than three digits is counted as beyond the columns, so toInt never gets
        // a large value.
        const int column = number.size() > 3 ? kSumColumns + 1 : number.toInt();
        if (column == 0 && !quiet)
            message(zeroMessage);
        // Column 0 and columns beyond the sums add nothing.
        if (column >= 1 && column <= kSumColumns) {
            if (op == QLatin1Char('+'))
                value += sums[size_t(column - 1)];
            else
                value -= sums[size_t(column - 1)];
        }
        if (next >= expression.size())
            break;
        op = expression[next];
        pos = next + 1;
    }
    // A zero total gives "0" for a report sum and nothing for a page sum. Any other total follows
    // the display format: upper-case words are made from the value's general text, an empty format
    // gives the general text, and any other format is applied as a picture.
    if (value.IsZero())
        return page ? QString() : QStringLiteral("0");
    if (format == kUpperWordsFormat)
        return AmountToUpperWords(GeneralNumberText(value));
    if (format.isEmpty())
        return GeneralNumberText(value);
    return FormatByPicture(format, value);
}

bool TReportRunTime::ReadPage(const QByteArray& stream, qint64 position) {
    TReportTemplate page;
    if (TReportTemplate::Read(stream, position, page, TStreamKind::Page) != TTemplateReadResult::Ok) {
        message(kStreamError);
        return false;
    }
    // PageLines points into m_readPageLines, so it is emptied before the old lines are replaced.
    PageLines.clear();
    m_readPageLines = std::move(page.Lines);
    Template.Header = page.Header;
    Template.Trailer.PaperSize = page.Trailer.PaperSize;
    Template.Trailer.PaperOrientation = page.Trailer.PaperOrientation;
    Template.Trailer.PaperLength = page.Trailer.PaperLength;
    Template.Trailer.PaperWidth = page.Trailer.PaperWidth;
    BodyLineCount = page.Trailer.BodyLineCount;
    for (const auto& line : m_readPageLines) {
        // Each cell's display format is cleared. Of the page's trailer, only the paper fields and
        // BodyLineCount are taken.
        for (const auto& cell : line->Cells)
            cell->DisplayFormat.clear();
        PageLines.push_back(line.get());
    }
    LayoutLines(PageLines, Template.Header.LeftMargin, Template.Header.TopMargin);
    return true;
}

bool TReportRunTime::LoadPage(int pageIndex) {
    // Pages are numbered from 1; a page outside 1..count gives false with no message.
    if (pageIndex < 1 || pageIndex > int(PageStreams.size()))
        return false;
    return ReadPage(PageStreams[size_t(pageIndex - 1)], 0);
}
