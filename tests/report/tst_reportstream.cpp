// The template stream: a small template against bytes laid down field by
// field from the format's tables, the two older forms, and damaged streams
// that must be refused without touching the template already loaded.

#include "report/ReportTemplate.h"

#include "platform/Gbk.h"

#include <QPainter>
#include <QtTest>

#include <limits>

namespace {

// Lays down stream fields the way the format's tables list them.
struct TBytes {
    QByteArray b;
    TBytes& u8(int v) {
        b.append(char(v));
        return *this;
    }
    TBytes& u16(int v) {
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return *this;
    }
    TBytes& i32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((uint32_t(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    TBytes& raw(const QByteArray& bytes) {
        b.append(bytes);
        return *this;
    }
    TBytes& text(const QByteArray& gbk) {
        i32(int32_t(gbk.size()));
        return raw(gbk);
    }
};

// A 2 x 2 picture, 24 bits per pixel: rows padded to 8 bytes, bottom row first.
QByteArray TinyBmp() {
    TBytes p;
    p.raw("BM").i32(14 + 40 + 16).i32(0).i32(14 + 40);
    p.i32(40).i32(2).i32(2).u16(1).u16(24).i32(0).i32(16).i32(3780).i32(3780).i32(0).i32(0);
    p.raw(QByteArray::fromHex("0000ff00ff000000")); // red, green, padding
    p.raw(QByteArray::fromHex("ff0000ffffff0000")); // blue, white, padding
    return p.b;
}

// The default font record: height -16, character set 1, face "宋体".
QByteArray FontBytes() {
    TBytes f;
    f.i32(-16).i32(0).i32(0).i32(0).i32(0);
    f.u8(0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(0);
    QByteArray face = Gbk::Encode(QStringLiteral("宋体"));
    face.resize(32, '\0');
    return f.raw(face).b;
}

struct TCellSpec {
    int Index, Left, Width;
    QString Text, Format;
    bool Picture;
    std::pair<int, int> Owner;
    std::vector<std::pair<int, int>> Merged;
};

// The golden template: line 0 and 1 with three cells each; cell (0,1) covers
// cell (1,1); a GBK text, a display format and a picture.
std::vector<std::vector<TCellSpec>> GoldenSpec(bool formats, bool pictures) {
    return {
        {{0, 77, 200, QStringLiteral("姓名"), QString(), false, {-1, -1}, {}},
         {1, 277, 200, QStringLiteral("合并"), QString(), false, {-1, -1}, {{1, 1}}},
         {2, 477, 243, QStringLiteral("A"), QString(), false, {-1, -1}, {}}},
        {{0, 77, 200, QString(), QString(), pictures, {-1, -1}, {}},
         {1, 277, 200, QString(), QString(), false, {0, 1}, {}},
         {2,
          477,
          243,
          QStringLiteral("12.5"),
          formats ? QStringLiteral("0.00") : QString(),
          false,
          {-1, -1},
          {}}},
    };
}

QByteArray HandBytes(uint16_t magic) {
    const bool formats = magic != 0xAA55, pictures = magic == 0xAA57;
    TBytes s;
    s.u16(magic).i32(100).i32(758).i32(1037).i32(77).i32(77).i32(38).i32(58).i32(20).i32(20).i32(10).i32(15);
    s.u8(1).i32(2000).i32(1);
    s.i32(2).i32(3).i32(3);
    const auto spec = GoldenSpec(formats, pictures);
    for (int li = 0; li < 2; ++li) {
        const int top = 77 + 30 * li;
        s.i32(li).i32(30).i32(0).i32(top).i32(77).i32(top).i32(720).i32(top + 30);
        for (const TCellSpec& c : spec[size_t(li)]) {
            s.i32(5).i32(c.Index).i32(c.Left).i32(c.Width);
            s.i32(c.Left).i32(top).i32(c.Left + c.Width).i32(top + 30);
            s.i32(c.Left + 6).i32(top + 2).i32(c.Left + c.Width - 6).i32(top + 26);
            s.i32(0).i32(24).i32(0);
            s.u8(1).i32(1).u8(1).i32(1).u8(1).i32(1).u8(0).i32(2);
            s.i32(0x101).i32(0x0000FF).i32(0xFFFFFF).i32(1).i32(2);
            s.text(Gbk::Encode(c.Text));
            if (magic != 0xAA55)
                s.text(Gbk::Encode(c.Format));
            if (magic == 0xAA57) {
                s.u8(c.Picture ? 1 : 0);
                if (c.Picture)
                    s.raw(TinyBmp());
            }
            s.raw(FontBytes());
            s.i32(c.Owner.first).i32(c.Owner.second);
            s.i32(int32_t(c.Merged.size()));
            for (const auto& [l, k] : c.Merged)
                s.i32(l).i32(k);
        }
    }
    s.i32(9).i32(1).i32(2970).i32(2100).i32(0);
    return s.b;
}

// The golden template built through the model, fields set directly.
TReportTemplate GoldenTemplate(bool formats, bool pictures) {
    TReportTemplate t;
    const auto spec = GoldenSpec(formats, pictures);
    for (int li = 0; li < 2; ++li) {
        auto line = std::make_unique<TReportLine>();
        const int top = 77 + 30 * li;
        line->LineIndex = li;
        line->ContentHeight = 30;
        line->LineTop = top;
        line->LineRect = {77, top, 720, top + 30};
        for (const TCellSpec& s : spec[size_t(li)]) {
            auto c = std::make_unique<TReportCell>();
            c->OwnerLine = line.get();
            c->CellIndex = s.Index;
            c->CellLeft = s.Left;
            c->CellWidth = s.Width;
            c->CellRect = {s.Left, top, s.Left + s.Width, top + 30};
            c->TextRect = {s.Left + 6, top + 2, s.Left + s.Width - 6, top + 26};
            c->RequiredHeight = 24;
            c->BottomLine = false;
            c->BottomLineWidth = 2;
            c->Diagonals = 0x101;
            c->TextColor = 0x0000FF;
            c->HorzAlign = 1;
            c->VertAlign = 2;
            c->CellText = s.Text;
            c->DisplayFormat = s.Format;
            if (s.Picture) {
                c->Picture = TinyBmp();
                c->HasPicture = true;
            }
            line->Cells.push_back(std::move(c));
        }
        t.Lines.push_back(std::move(line));
    }
    TReportCell* owner = t.Line(0)->Cell(1);
    TReportCell* merged = t.Line(1)->Cell(1);
    owner->MergedCells.push_back(merged);
    merged->OwnerCell = owner;
    t.Trailer = {9, 1, 2970, 2100, 0};
    return t;
}

// The golden template with a hundred cells of the largest width added to
// its first line and its first cell widened so that, laid out, the line's
// last cell starts `offset` right of its first.
TReportTemplate LineReaching(int offset) {
    TReportTemplate t = GoldenTemplate(true, true);
    TReportLine* line = t.Line(0);
    line->CreateCells(0, 100, 100 * kMaxTemplatePixels);
    qint64 before = 0;
    for (int i = 1; i + 1 < line->CellCount(); ++i)
        before += line->Cell(i)->CellWidth;
    line->Cell(0)->CellWidth = int32_t(offset - before);
    return t;
}

QByteArray Cut(const QByteArray& b, int size) {
    return b.left(size);
}

void SetI32(QByteArray& b, int at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
}

// Offsets in the golden 0xAA57 stream.
constexpr int kScaleAt = 2;
constexpr int kPageWidthAt = 6;
constexpr int kPageHeightAt = 10;
constexpr int kLineCountAt = 2 + 4 * 11 + 1 + 8;
constexpr int kFirstCellAt = kLineCountAt + 12 + 32;
constexpr int kTextLenAt = kFirstCellAt + 4 * 4 + 32 + 12 + 20 + 20;
// Where the owner reference of a cell of the golden stream starts, found by
// walking the records (three cells a line).
int OwnerRefOfCell(const QByteArray& golden, int line, int cell) {
    int at = kLineCountAt + 12;
    for (int li = 0; li <= line; ++li) {
        at += 32;
        for (int ci = 0; ci < 3; ++ci) {
            at += 4 * 4 + 32 + 12 + 20 + 20;
            const int n = int(uint8_t(golden[at])) | (int(uint8_t(golden[at + 1])) << 8);
            at += 4 + n;
            const int m = int(uint8_t(golden[at])) | (int(uint8_t(golden[at + 1])) << 8);
            at += 4 + m;
            const bool pic = golden[at] != 0;
            at += 1;
            if (pic)
                at += 14 + 40 + 16;
            at += 60;
            if (li == line && ci == cell)
                return at;
            at += 8;
            const int k = int(uint8_t(golden[at]));
            at += 4 + 8 * k;
        }
    }
    return -1;
}

} // namespace

class TestReportStream : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goldenBytes();
    void olderForms_data();
    void olderForms();
    void hostileStreams_data();
    void hostileStreams();
    void writerCutsLongTexts();
    void textsByStreamKind_data();
    void textsByStreamKind();
    void pageAtItsBoundsRead();
    void fontHeightsOfAnySize_data();
    void fontHeightsOfAnySize();
    void writerKeepsHeightsReadable();
    void measuredHeightsAndTopsTakenIntoBounds_data();
    void measuredHeightsAndTopsTakenIntoBounds();
    void combinedCellsMeasuredTallerLayOutInOrder();
    void partOfTheLines_data();
    void partOfTheLines();
    void combinedCellLaidOutOnceAsTwice_data();
    void combinedCellLaidOutOnceAsTwice();
    void fileWrittenThroughTemporary();
};

void TestReportStream::goldenBytes() {
    const QByteArray hand = HandBytes(0xAA57);
    QCOMPARE(GoldenTemplate(true, true).ToBytes(), hand);

    TReportTemplate read;
    QCOMPARE(TReportTemplate::Read(hand, 0, read), TTemplateReadResult::Ok);
    QCOMPARE(read.ToBytes(), hand);
    QCOMPARE(read.Line(0)->Cell(0)->CellText, QStringLiteral("姓名"));
    QCOMPARE(read.Line(1)->Cell(2)->DisplayFormat, QStringLiteral("0.00"));
    QCOMPARE(read.Line(1)->Cell(1)->OwnerCell, read.Line(0)->Cell(1));
    QCOMPARE(read.Line(0)->Cell(1)->MergedCells, std::vector<TReportCell*>{read.Line(1)->Cell(1)});
    const QImage picture = read.Line(1)->Cell(0)->PictureImage();
    QCOMPARE(picture.size(), QSize(2, 2));
    QCOMPARE(picture.pixelColor(0, 1), QColor(Qt::red));
    QCOMPARE(picture.pixelColor(1, 0), QColor(Qt::white));

    // A stream may start inside a larger buffer.
    TReportTemplate shifted;
    QCOMPARE(TReportTemplate::Read(QByteArray("xyz") + hand, 3, shifted), TTemplateReadResult::Ok);
    QCOMPARE(shifted.ToBytes(), hand);
}

void TestReportStream::olderForms_data() {
    QTest::addColumn<int>("magic");
    QTest::addColumn<bool>("formats");
    QTest::newRow("0xAA55: no formats, no pictures") << 0xAA55 << false;
    QTest::newRow("0xAA56: formats, no pictures") << 0xAA56 << true;
}

void TestReportStream::olderForms() {
    QFETCH(int, magic);
    QFETCH(bool, formats);
    TReportTemplate read;
    QCOMPARE(TReportTemplate::Read(HandBytes(uint16_t(magic)), 0, read), TTemplateReadResult::Ok);
    QCOMPARE(read.Line(1)->Cell(2)->DisplayFormat.isEmpty(), !formats);
    QVERIFY(!read.Line(1)->Cell(0)->HasPicture);
    QCOMPARE(read.ToBytes(), GoldenTemplate(formats, false).ToBytes());
    QCOMPARE(uint8_t(read.ToBytes()[1]), uint8_t(0xAA));
    QCOMPARE(uint8_t(read.ToBytes()[0]), uint8_t(0x57));
}

void TestReportStream::hostileStreams_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    const QByteArray g = HandBytes(0xAA57);
    const int bad = int(TTemplateReadResult::BadStream);
    QTest::newRow("big-endian magic")
        << (QByteArray("\xAA\x57") + g.mid(2)) << int(TTemplateReadResult::BadMagic);
    QTest::newRow("one byte") << Cut(g, 1) << int(TTemplateReadResult::BadMagic);
    for (int size :
         {2, 30, kLineCountAt + 6, kFirstCellAt + 10, kTextLenAt + 3, int(g.size()) / 2, int(g.size()) - 1})
        QTest::newRow(qPrintable(QStringLiteral("cut at %1").arg(size))) << Cut(g, size) << bad;
    QByteArray zeroCells = g;
    SetI32(zeroCells, kLineCountAt + 4, 0);
    QTest::newRow("a line of 0 cells") << zeroCells << bad;
    QByteArray hugeLines = g;
    SetI32(hugeLines, kLineCountAt, 0x7FFFFFFF);
    QTest::newRow("huge line count") << hugeLines << bad;
    QByteArray hugeCells = g;
    SetI32(hugeCells, kLineCountAt + 4, 50000000);
    QTest::newRow("huge cell count") << hugeCells << bad;
    QByteArray negativeLines = g;
    SetI32(negativeLines, kLineCountAt, -1);
    QTest::newRow("negative line count") << negativeLines << bad;
    QByteArray pastEnd = g;
    SetI32(pastEnd, kTextLenAt, int(g.size()));
    QTest::newRow("text past the end") << pastEnd << bad;
    QByteArray longText = g;
    SetI32(longText, kTextLenAt, 3001);
    longText.append(QByteArray(4000, 'x'));
    QTest::newRow("text over 3000 bytes") << longText << bad;
    const int bmpAt = int(g.indexOf(TinyBmp()));
    QByteArray bmpLong = g;
    SetI32(bmpLong, bmpAt + 2, int(g.size()));
    QTest::newRow("BMP past the end") << bmpLong << bad;
    QByteArray bmpRows = g;
    SetI32(bmpRows, bmpAt + 22, 200); // 200 rows in a 70-byte image
    QTest::newRow("BMP rows beyond its size") << bmpRows << bad;
    QByteArray notBmp = g;
    notBmp[bmpAt] = 'X';
    QTest::newRow("picture that is no BMP") << notBmp << bad;
    // Sizes below 0 or beyond any page.
    const struct {
        const char* Name;
        int At;
        int32_t Value;
    } sizes[] = {
        {"negative text margin", kFirstCellAt, -1},
        {"negative cell width", kFirstCellAt + 12, -5},
        {"cell width beyond any page", kFirstCellAt + 12, kMaxTemplatePixels + 1},
        {"negative minimum height", kFirstCellAt + 48, -1},
        {"negative left border", kFirstCellAt + 61, -1},
        {"negative top border", kFirstCellAt + 66, -30},
        {"huge bottom border", kFirstCellAt + 76, 0x7FFFFFFF},
        {"negative dragged height", kFirstCellAt - 24, -50},
        {"huge dragged height", kFirstCellAt - 24, 1 << 30},
        {"negative cell left edge", kFirstCellAt + 8, -1},
        {"cell left edge beyond any line", kFirstCellAt + 8, kMaxCellLeft + kMaxTemplatePixels + 1},
        {"cell left edge near 2^31", kFirstCellAt + 8, 2147483000},
        {"cell left edge near -2^31", kFirstCellAt + 8, -2147483640},
    };
    for (const auto& size : sizes) {
        QByteArray b = g;
        SetI32(b, size.At, size.Value);
        QTest::newRow(size.Name) << b << bad;
    }
    // The page: its size, margins inside it, and the scale. One field each,
    // or two where a pair decides.
    const struct {
        const char* Name;
        std::vector<std::pair<int, int32_t>> Fields; // offset, value
    } pages[] = {
        {"scale 0", {{kScaleAt, 0}}},
        {"negative scale", {{kScaleAt, -100}}},
        {"huge scale", {{kScaleAt, 0x7FFFFFFF}}},
        {"page width 0", {{kPageWidthAt, 0}}},
        {"negative page height", {{kPageHeightAt, -1037}}},
        {"page height 2,000,000,000", {{kPageHeightAt, 2000000000}}},
        {"page width beyond any paper", {{kPageWidthAt, kMaxTemplatePixels + 1}}},
        {"negative left margin", {{kPageWidthAt + 8, -77}}},
        {"top margin lower than the page", {{kPageWidthAt + 12, 1037}}},
        {"left and right margins wider than the page", {{kPageWidthAt + 8, 400}, {kPageWidthAt + 16, 358}}},
        {"bottom margin of INT_MIN", {{kPageWidthAt + 20, std::numeric_limits<int32_t>::min()}}},
        {"negative margin in millimetres", {{kPageWidthAt + 24, -20}}},
        {"huge margin in millimetres", {{kPageWidthAt + 36, 0x7FFFFFFF}}},
    };
    for (const auto& page : pages) {
        QByteArray b = g;
        for (const auto& [at, value] : page.Fields)
            SetI32(b, at, value);
        QTest::newRow(page.Name) << b << bad;
    }
    QByteArray outOfRange = g;
    SetI32(outOfRange, OwnerRefOfCell(g, 1, 1) + 4, 7);
    QTest::newRow("owner index out of range") << outOfRange << bad;
    QByteArray selfOwner = g;
    SetI32(selfOwner, OwnerRefOfCell(g, 1, 1), 1);
    QTest::newRow("a cell owning itself") << selfOwner << bad;
    QByteArray ownerBelow = g;
    SetI32(ownerBelow, OwnerRefOfCell(g, 0, 2), 1);     // cell (0,2) owned by (1,1)...
    SetI32(ownerBelow, OwnerRefOfCell(g, 0, 2) + 4, 2); // ...(1,2), a line below
    QTest::newRow("owner in a line below") << ownerBelow << bad;
    QByteArray unlisted = g;
    SetI32(unlisted, OwnerRefOfCell(g, 1, 2), 0); // cell (1,2) names (0,1), which does not list it
    SetI32(unlisted, OwnerRefOfCell(g, 1, 2) + 4, 1);
    QTest::newRow("owner that does not list the cell") << unlisted << bad;
    {
        TReportTemplate twice = GoldenTemplate(true, true);
        twice.Line(0)->Cell(0)->MergedCells.push_back(twice.Line(1)->Cell(1));
        QTest::newRow("a cell merged twice") << twice.ToBytes() << bad;
    }
    {
        TReportTemplate sameLine = GoldenTemplate(true, true);
        // (0,1) covers (1,1) and (1,2) beside it: a combination runs down.
        sameLine.Line(0)->Cell(1)->MergedCells.push_back(sameLine.Line(1)->Cell(2));
        sameLine.Line(1)->Cell(2)->OwnerCell = sameLine.Line(0)->Cell(1);
        QTest::newRow("two merged cells in one line") << sameLine.ToBytes() << bad;
    }
    QTest::newRow("line whose last cell starts beyond any line")
        << LineReaching(kMaxCellLeft + 1).ToBytes() << bad;
    {
        TReportTemplate chain = GoldenTemplate(true, true);
        // (1,1) covered by (0,1) also covers (1,2)... of its own line: two levels.
        TReportCell* inner = chain.Line(1)->Cell(1);
        inner->MergedCells.push_back(chain.Line(1)->Cell(2));
        chain.Line(1)->Cell(2)->OwnerCell = inner;
        QTest::newRow("combination two levels deep") << chain.ToBytes() << bad;
    }
}

void TestReportStream::hostileStreams() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    TReportTemplate current = GoldenTemplate(true, true);
    const QByteArray before = current.ToBytes();
    QCOMPARE(int(TReportTemplate::Read(bytes, 0, current)), result);
    QCOMPARE(current.ToBytes(), before);
}

void TestReportStream::partOfTheLines_data() {
    QTest::addColumn<int>("line");
    QTest::newRow("the owner's line alone") << 0;
    QTest::newRow("the merged cell's line alone") << 1;
}

void TestReportStream::partOfTheLines() {
    // Lines written without the other half of their combination read back
    // with the combination dropped.
    QFETCH(int, line);
    const TReportTemplate golden = GoldenTemplate(true, true);
    QByteArray bytes;
    WriteTemplateStream(bytes, golden.Header, {golden.Line(line)}, golden.Trailer);
    TReportTemplate read;
    QCOMPARE(TReportTemplate::Read(bytes, 0, read), TTemplateReadResult::Ok);
    QCOMPARE(read.LineCount(), 1);
    for (const auto& c : read.Line(0)->Cells) {
        QVERIFY(!c->OwnerCell);
        QVERIFY(c->MergedCells.empty());
    }
    QCOMPARE(read.Line(0)->Cell(0)->CellText, golden.Line(line)->Cell(0)->CellText);
}

void TestReportStream::writerCutsLongTexts() {
    TReportTemplate t = GoldenTemplate(true, true);
    // 1499 characters of two bytes and one more: 3000 bytes end inside it.
    t.Line(0)->Cell(0)->CellText = QString(1499, QChar(0x6C49)) + QStringLiteral("a汉");
    TReportTemplate read;
    QCOMPARE(TReportTemplate::Read(t.ToBytes(), 0, read), TTemplateReadResult::Ok);
    QCOMPARE(read.Line(0)->Cell(0)->CellText, QString(1499, QChar(0x6C49)) + QStringLiteral("a"));
}

// A built page keeps every character of its texts, those GBK lacks too (䶮,
// 𠮷 beyond the Basic Multilingual Plane, ¥, •, ✓), however long: its
// texts go in UTF-8. A stored template writes its texts in GBK as it always
// has, cut at 3000 bytes on a character boundary (a surrogate pair counts as
// one character of two bytes and is never split), and reads back what GBK
// holds of them.
void TestReportStream::textsByStreamKind_data() {
    QTest::addColumn<bool>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes"); // the text as the stream holds it
    QTest::addColumn<QString>("read");     // the text read back
    const QString resume = QStringLiteral("吉𠮷 ¥1,234.50 • 完成");
    const QString han(1499, QChar(0x6C49));
    const QString pair = QStringLiteral("𠮷");
    for (const QString& text : {QStringLiteral("刘䶮"), resume, QStringLiteral("✓ 已核\r\n第二行 ¥"),
                                pair + QStringLiteral("a") + pair, han + QStringLiteral("a") + pair + han})
        QTest::addRow("page: %s",
                      qPrintable(text.left(12).replace(QLatin1String("\r\n"), QLatin1String(" "))))
            << true << text << text.toUtf8() << text;
    QTest::newRow("stored: GBK, what it lacks as ?")
        << false << resume << QByteArray::fromHex("bcaa3f203f312c3233342e3530203f20cdeab3c9")
        << QStringLiteral("吉? ?1,234.50 ? 完成");
    QTest::newRow("stored: GBK text") << false << QStringLiteral("姓名 ￥")
                                      << QByteArray::fromHex("d0d5c3fb20a3a4") << QStringLiteral("姓名 ￥");
    // 2999 bytes, then a pair of two: cut before it.
    QTest::newRow("stored: cut before a pair at 3000 bytes")
        << false << han + QStringLiteral("a") + pair + QStringLiteral("尾")
        << Gbk::Encode(han + QStringLiteral("a")) << han + QStringLiteral("a");
    // 2998 bytes and a pair of two: 3000, kept; GBK writes it as one "?".
    QTest::newRow("stored: a pair ending at 3000 bytes kept")
        << false << han + pair + QStringLiteral("尾") << Gbk::Encode(han) + "?" << han + QStringLiteral("?");
}

void TestReportStream::textsByStreamKind() {
    QFETCH(bool, page);
    QFETCH(QString, text);
    const TStreamKind kind = page ? TStreamKind::Page : TStreamKind::Stored;
    TReportTemplate t = GoldenTemplate(true, true);
    t.Line(0)->Cell(0)->CellText = text;
    QByteArray bytes;
    WriteTemplateStream(bytes, t.Header, t.LineList(), t.Trailer, {}, kind);
    if (!page)
        QCOMPARE(bytes, t.ToBytes());
    const int length = int(uint8_t(bytes[kTextLenAt])) | (int(uint8_t(bytes[kTextLenAt + 1])) << 8);
    QTEST(bytes.mid(kTextLenAt + 4, length), "bytes");
    TReportTemplate read;
    QCOMPARE(TReportTemplate::Read(bytes, 0, read, kind), TTemplateReadResult::Ok);
    QTEST(read.Line(0)->Cell(0)->CellText, "read");
    // The other texts read as written.
    QCOMPARE(read.Line(0)->Cell(1)->CellText, QStringLiteral("合并"));
    QCOMPARE(read.Line(1)->Cell(2)->DisplayFormat, QStringLiteral("0.00"));
    // Written again as it was read: the same bytes.
    QByteArray again;
    WriteTemplateStream(again, read.Header, read.LineList(), read.Trailer, {}, kind);
    QCOMPARE(again, bytes);
}

// The largest page, a scale at either end, margins that leave one pixel of
// the page, a cell stored at the farthest left edge and a line whose last
// cell starts as far from its first as a line may are still a template.
void TestReportStream::pageAtItsBoundsRead() {
    const QByteArray g = HandBytes(0xAA57);
    for (int32_t scale : {kMinReportScale, kMaxReportScale}) {
        QByteArray b = g;
        SetI32(b, kScaleAt, scale);
        SetI32(b, kPageWidthAt, kMaxTemplatePixels);
        SetI32(b, kPageHeightAt, 1037);
        SetI32(b, kPageWidthAt + 12, 500); // top margin
        SetI32(b, kPageWidthAt + 20, 536); // bottom margin: 1036 of 1037
        SetI32(b, kFirstCellAt + 52, kMaxTemplatePixels);
        SetI32(b, kFirstCellAt + 8, kMaxCellLeft + kMaxTemplatePixels); // the stored left edge
        TReportTemplate read;
        QCOMPARE(TReportTemplate::Read(b, 0, read), TTemplateReadResult::Ok);
        QCOMPARE(read.Header.PageWidth, kMaxTemplatePixels);
        QCOMPARE(read.Line(0)->Cell(0)->RequiredHeight, kMaxTemplatePixels);
        QCOMPARE(read.Line(0)->Cell(0)->CellLeft, kMaxCellLeft + kMaxTemplatePixels);
    }
    TReportTemplate read;
    QCOMPARE(TReportTemplate::Read(LineReaching(kMaxCellLeft).ToBytes(), 0, read), TTemplateReadResult::Ok);
    read.Layout();
    QCOMPARE(read.Line(0)->Cells.back()->CellLeft, read.Header.LeftMargin + kMaxCellLeft);
}

void TestReportStream::fontHeightsOfAnySize_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pixels");
    QTest::newRow("INT_MIN") << std::numeric_limits<int32_t>::min() << kMaxFontPixels;
    QTest::newRow("INT_MIN + 1") << std::numeric_limits<int32_t>::min() + 1 << kMaxFontPixels;
    QTest::newRow("INT_MAX") << std::numeric_limits<int32_t>::max() << kMaxFontPixels;
    QTest::newRow("0: the default") << 0 << 16;
    QTest::newRow("-16") << -16 << 16;
    QTest::newRow("a cell height of 20") << 20 << 20;
}

// A stored font height of any value is a font of a size a page can show:
// the cells measure and paint without a warning about the size.
void TestReportStream::fontHeightsOfAnySize() {
    QFETCH(int, height);
    QFETCH(int, pixels);
    QByteArray b = HandBytes(0xAA57);
    SetI32(b, OwnerRefOfCell(b, 0, 0) - 60, height);
    TReportTemplate read;
    QCOMPARE(TReportTemplate::Read(b, 0, read), TTemplateReadResult::Ok);
    TReportCell* cell = read.Line(0)->Cell(0);
    QCOMPARE(cell->CellFont.lfHeight, height);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Pp]ixel size")));
    QCOMPARE(FontOfLogFont(cell->CellFont).pixelSize(), pixels);
    cell->CalcHeight();
    read.Layout();
    QVERIFY(cell->RequiredHeight > 0);
    QImage page(800, 1100, QImage::Format_RGB32);
    QPainter painter(&page);
    cell->PaintCell(painter, true);
}

// A text measured taller than any page (a long text in a narrow column) is
// stored at the largest height, and a line at the lowest top, so the template
// it is in reads back.
void TestReportStream::writerKeepsHeightsReadable() {
    TReportTemplate t = GoldenTemplate(true, true);
    t.Line(0)->Cell(0)->RequiredHeight = kMaxTemplatePixels + 5000;
    t.Line(0)->Cell(1)->OwnerTextHeight = 3 * kMaxTemplatePixels;
    t.Line(0)->ContentHeight = kMaxCellHeight;
    t.Line(1)->LineTop = kMaxTemplateHeight + kMaxCellHeight;
    TReportTemplate read;
    QCOMPARE(TReportTemplate::Read(t.ToBytes(), 0, read), TTemplateReadResult::Ok);
    QCOMPARE(read.Line(0)->Cell(0)->RequiredHeight, kMaxTemplatePixels);
    QCOMPARE(read.Line(0)->Cell(1)->OwnerTextHeight, kMaxTemplatePixels);
    QCOMPARE(read.Line(0)->ContentHeight, kMaxTemplatePixels);
    QCOMPARE(read.Line(1)->LineTop, kMaxTemplateHeight);
}

void TestReportStream::measuredHeightsAndTopsTakenIntoBounds_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("read");
    const int height = kFirstCellAt - 28, top = kFirstCellAt - 20;
    const int32_t least = std::numeric_limits<int32_t>::min();
    QTest::newRow("content height of a text taller than a page") << height << 21004 << kMaxTemplatePixels;
    QTest::newRow("content height near 2^31") << height << 2147483000 << kMaxTemplatePixels;
    QTest::newRow("negative content height") << height << -1 << 0;
    QTest::newRow("content height of INT_MIN") << height << least << 0;
    QTest::newRow("negative line top") << top << -1 << 0;
    QTest::newRow("line top below any layout") << top << kMaxTemplateHeight + 1 << kMaxTemplateHeight;
    QTest::newRow("line top near 2^31") << top << 2147483000 << kMaxTemplateHeight;
    QTest::newRow("line top of INT_MIN") << top << least << 0;
    const int required = kFirstCellAt + 52, owner = kFirstCellAt + 56;
    QTest::newRow("cell's measured height near 2^31") << required << 2000000000 << kMaxTemplatePixels;
    QTest::newRow("negative measured height") << required << -1 << 0;
    QTest::newRow("measured height just beyond any page")
        << required << kMaxTemplatePixels + 1 << kMaxTemplatePixels;
    QTest::newRow("huge text height of a combined cell") << owner << 0x7FFFFFF0 << kMaxTemplatePixels;
    const int rect = kFirstCellAt - 16; // left, top, right, bottom
    const int32_t most = std::numeric_limits<int32_t>::max();
    const int right = kMaxCellLeft + 3 * kMaxTemplatePixels, bottom = kMaxTemplateHeight + kMaxCellHeight;
    QTest::newRow("line rectangle's left of INT_MIN") << rect << least << 0;
    QTest::newRow("line rectangle's left of INT_MAX") << rect << most << right;
    QTest::newRow("line rectangle's top of INT_MIN") << rect + 4 << least << 0;
    QTest::newRow("line rectangle's top of INT_MAX") << rect + 4 << most << bottom;
    QTest::newRow("line rectangle's right of INT_MAX") << rect + 8 << most << right;
    QTest::newRow("line rectangle's right of INT_MIN") << rect + 8 << least << 0;
    QTest::newRow("line rectangle's bottom of INT_MAX") << rect + 12 << most << bottom;
    QTest::newRow("line rectangle's bottom of INT_MIN") << rect + 12 << least << 0;
}

// A line's content height and top, and a cell's measured heights, belong to
// the layout, which recomputes them after reading. Earlier builds stored them
// as laid out, unbounded (a text measured taller than a page), so a stored
// value of any size is taken into the bounds of a layout, and the template
// lays out as with the values it was saved with.
void TestReportStream::measuredHeightsAndTopsTakenIntoBounds() {
    QFETCH(int, at);
    QFETCH(int, stored);
    QFETCH(int, read);
    const QByteArray golden = HandBytes(0xAA57);
    QByteArray bytes = golden;
    SetI32(bytes, at, stored);
    TReportTemplate expected, t;
    QCOMPARE(TReportTemplate::Read(golden, 0, expected), TTemplateReadResult::Ok);
    QCOMPARE(TReportTemplate::Read(bytes, 0, t), TTemplateReadResult::Ok);
    const TReportCell& cell = *t.Line(0)->Cell(0);
    const TReportRect& rect = t.Line(0)->LineRect;
    const bool lineValue = at >= kFirstCellAt - 28 && at < kFirstCellAt;
    const int32_t taken = at == kFirstCellAt - 28   ? t.Line(0)->ContentHeight
                          : at == kFirstCellAt - 20 ? t.Line(0)->LineTop
                          : at == kFirstCellAt - 16 ? rect.Left
                          : at == kFirstCellAt - 12 ? rect.Top
                          : at == kFirstCellAt - 8  ? rect.Right
                          : at == kFirstCellAt - 4  ? rect.Bottom
                          : at == kFirstCellAt + 52 ? cell.RequiredHeight
                                                    : cell.OwnerTextHeight;
    QCOMPARE(taken, read);
    expected.Layout();
    t.Layout();
    // A line's values are laid out again whole; a cell's measured height is
    // measured again when its text is edited or printed, and until then
    // stands in the line as taken.
    if (lineValue)
        QCOMPARE(t.ToBytes(), expected.ToBytes());
    else
        QVERIFY(t.Line(0)->LineHeight() <= kMaxTemplatePixels);
}

// Combined cells stored small whose texts, measured again when the lines are
// laid out, need more than any page, so many that together they pass 32
// bits: each takes up at most kMaxCellHeight, and the lines stand one below
// the other, none starting below kMaxTemplateHeight.
void TestReportStream::combinedCellsMeasuredTallerLayOutInOrder() {
    TLogFont huge = DefaultCellFont();
    huge.lfHeight = -kMaxFontPixels;
    // Empty paragraphs: as tall as any text of 3000 bytes, and quick to measure.
    const QString breaks = QStringLiteral("\r\n").repeated(kMaxCellTextBytes / 2);
    const qint64 measured = qint64(kMaxCellTextBytes / 2) * QFontMetrics(FontOfLogFont(huge)).height();
    const int owners = int(std::numeric_limits<int32_t>::max() / measured) + 2;
    TReportTemplate t;
    for (int i = 0; i < 2 * owners; ++i) {
        auto line = std::make_unique<TReportLine>();
        line->CreateCells(0, 1, 100);
        line->LineIndex = i;
        line->Cell(0)->CellIndex = 0;
        line->Cell(0)->RequiredHeight = 20;
        t.Lines.push_back(std::move(line));
    }
    for (int i = 0; i < owners; ++i) {
        TReportCell* owner = t.Line(2 * i)->Cell(0);
        TReportCell* merged = t.Line(2 * i + 1)->Cell(0);
        owner->CellText = breaks;
        owner->CellFont = huge;
        owner->MergedCells.push_back(merged);
        merged->OwnerCell = owner;
    }
    TReportTemplate read;
    QCOMPARE(TReportTemplate::Read(t.ToBytes(), 0, read), TTemplateReadResult::Ok);
    read.Layout();
    for (int i = 0; i < owners; ++i)
        QCOMPARE(read.Line(2 * i)->Cell(0)->OwnerTextHeight, kMaxCellHeight);
    for (int i = 1; i < read.LineCount(); ++i) {
        const TReportLine* above = read.Line(i - 1);
        const TReportLine* line = read.Line(i);
        QCOMPARE(line->LineTop, std::min(above->LineTop + above->LineHeight(), kMaxTemplateHeight));
        QCOMPARE(line->LineRect.Bottom, line->LineTop + line->LineHeight());
    }
    const TReportCell* last = read.Line(2 * owners - 2)->Cell(0);
    QVERIFY(last->CellRect.Bottom >= last->CellRect.Top);
    QVERIFY(last->CellRect.Bottom <= kMaxTemplateHeight + kMaxCellHeight);
}

void TestReportStream::combinedCellLaidOutOnceAsTwice_data() {
    QTest::addColumn<int>("storedTop");    // every line's stored top; -1: as laid out
    QTest::addColumn<bool>("indexUpward"); // the line indexes as read count from the bottom line up
    QTest::addColumn<bool>("bottomFirst"); // the covered cells listed from the bottom line up
    QTest::newRow("tops stored as 0") << 0 << false << false;
    QTest::newRow("tops at the lowest a reader takes") << kMaxTemplateHeight << false << false;
    QTest::newRow("tops 0, line indexes from the bottom up") << 0 << true << false;
    QTest::newRow("covered cells listed bottom first") << -1 << false << true;
}

// A combined cell over four lines whose text needs more than they hold, read
// from a template whose stored tops (or line indexes) say nothing of the
// lines' order: the first layout after reading gives the lowest covered line
// what the text lacks, as every further layout does, so each line's top and
// height and each cell's boxes stay as they are when the lines are laid out
// again, and the combined cell holds its text.
void TestReportStream::combinedCellLaidOutOnceAsTwice() {
    QFETCH(int, storedTop);
    QFETCH(bool, indexUpward);
    QFETCH(bool, bottomFirst);
    TReportTemplate t;
    for (int i = 0; i < 6; ++i) {
        auto line = std::make_unique<TReportLine>();
        line->CreateCells(t.Header.LeftMargin, 3, 600);
        line->DragHeight = 32;
        t.Lines.push_back(std::move(line));
    }
    TReportCell* owner = t.Line(1)->Cell(2);
    QStringList remark;
    for (int i = 1; i <= 12; ++i)
        remark << QStringLiteral("附注%1").arg(i);
    owner->CellText = remark.join(QStringLiteral("\r\n"));
    for (int i = 2; i <= 4; ++i) {
        TReportCell* merged = t.Line(i)->Cell(2);
        merged->OwnerCell = owner;
        owner->MergedCells.push_back(merged);
    }
    if (bottomFirst)
        std::reverse(owner->MergedCells.begin(), owner->MergedCells.end());
    t.Layout();
    for (const auto& line : t.Lines)
        if (storedTop >= 0)
            line->LineTop = storedTop;
    TReportTemplate read;
    QCOMPARE(TReportTemplate::Read(t.ToBytes(), 0, read), TTemplateReadResult::Ok);
    // The line index a stream keeps is the layout's; its references are
    // positions and do not depend on it.
    if (indexUpward)
        for (int i = 0; i < read.LineCount(); ++i)
            read.Line(i)->LineIndex = read.LineCount() - 1 - i;

    // Every figure of a layout: each line's index, top, height and box, each
    // cell's asked height and boxes.
    auto figures = [&] {
        QList<int> out;
        for (const auto& line : read.Lines) {
            const TReportRect& r = line->LineRect;
            out << line->LineIndex << line->LineTop << line->LineHeight() << r.Left << r.Top << r.Right
                << r.Bottom;
            for (const auto& c : line->Cells)
                for (int v : {c->RequiredHeight, c->OwnerTextHeight, c->CellRect.Left, c->CellRect.Top,
                              c->CellRect.Right, c->CellRect.Bottom, c->TextRect.Left, c->TextRect.Top,
                              c->TextRect.Right, c->TextRect.Bottom})
                    out << v;
        }
        return out;
    };
    read.Layout();
    const QList<int> first = figures();
    read.Layout();
    QCOMPARE(first, figures());

    const TReportCell* laidOut = read.Line(1)->Cell(2);
    QVERIFY(laidOut->OwnerTextHeight > 4 * 32);
    QCOMPARE(laidOut->CellRect.Bottom - laidOut->CellRect.Top, laidOut->OwnerTextHeight);
    // The lowest covered line takes it up; the others keep their height.
    for (int i = 0; i < read.LineCount(); ++i) {
        QCOMPARE(read.Line(i)->LineIndex, i);
        if (i > 0)
            QCOMPARE(read.Line(i)->LineTop, read.Line(i - 1)->LineTop + read.Line(i - 1)->LineHeight());
        QCOMPARE(read.Line(i)->LineHeight(), i == 4 ? 32 + laidOut->OwnerTextHeight - 4 * 32 : 32);
    }
}

void TestReportStream::fileWrittenThroughTemporary() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("200700000007"));
    QVERIFY(WriteFileReplacing(file, QByteArray("old")));
    QVERIFY(WriteFileReplacing(file, HandBytes(0xAA57)));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), HandBytes(0xAA57));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("200700000007")});
    QString error;
    QVERIFY(!WriteFileReplacing(dir.filePath(QStringLiteral("missing/x")), QByteArray("x"), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestReportStream)
#include "tst_reportstream.moc"
