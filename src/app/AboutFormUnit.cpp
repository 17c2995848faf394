/*
 * Builds the about box from plain widgets at fixed positions: a custom-painted picture on the
 * left, a raised red title, four text lines and an OK button that accepts the dialog. The dialog
 * keeps its design size and recentres itself on its screen every time it is shown.
 */
#include "app/AboutFormUnit.h"

#include "component/QZ3DLabelUnit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

namespace {

// The picture at the left: three bamboo stems with their leaves on a pale wash.
class TAboutPicture : public QWidget {
public:
    explicit TAboutPicture(QWidget* parent) : QWidget(parent) {}

protected:
    // Painted anew at the widget's current size: a vertical wash, then three stems, each with its
    // joints and two leaves, then a one-pixel border.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient wash(0, 0, 0, height());
        wash.setColorAt(0, QColor(0xF4, 0xFB, 0xEE));
        wash.setColorAt(1, QColor(0xC9, 0xE7, 0xB5));
        p.fillRect(rect(), wash);
        const QColor stem(0x3C, 0x8D, 0x2F);
        // The stems stand at a quarter, a half and three quarters of the width; at the 105-pixel
        // width the form gives, that is x = 26, 52 and 78.
        const int stems[3] = {width() / 4, width() / 2, width() * 3 / 4};
        for (int i = 0; i < 3; ++i) {
            const int x = stems[i];
            // Each stem starts 14 pixels lower than the one before, so the tops are at 10, 24 and
            // 38.
            const int top = 10 + i * 14;
            p.setPen(QPen(stem, 5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(x, height() - 6, x, top);
            // the joints
            p.setPen(QPen(stem.darker(140), 2));
            // A joint falls every 28 pixels, starting 30 above the bottom and stopping 10 below
            // the top; with height 180 and top 10 that is y = 150, 122, 94, 66 and 38.
            for (int y = height() - 30; y > top + 10; y -= 28)
                p.drawLine(x - 4, y, x + 4, y);
            // two leaves at the top joint
            p.setPen(Qt::NoPen);
            p.setBrush(stem.lighter(115));
            // The right-hand leaf is closed by two quadratic curves reaching out to x + 26; the
            // left-hand one hangs 12 pixels lower and reaches x − 24.
            QPainterPath leaf;
            leaf.moveTo(x, top + 12);
            leaf.quadTo(x + 14, top + 2, x + 26, top + 10);
            leaf.quadTo(x + 14, top + 14, x, top + 12);
            p.drawPath(leaf);
            QPainterPath other;
            other.moveTo(x, top + 24);
            other.quadTo(x - 14, top + 14, x - 24, top + 24);
            other.quadTo(x - 12, top + 28, x, top + 24);
            p.drawPath(other);
        }
        p.setPen(QPen(stem, 1));
        p.setBrush(Qt::NoBrush);
        // The rectangle is shrunk by one pixel so that the right and bottom edges of the border
        // fall inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("关于"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Fixed at the design size, so the hand-placed children below always fit.
    setFixedSize(DesignClientWidth, DesignClientHeight);
    setFont(QFont(QStringLiteral("宋体"), 9));

    Picture = new TAboutPicture(this);
    Picture->setGeometry(12, 12, 105, 180);

    Title = new TQZ3DLabel(this);
    QFont title(QStringLiteral("宋体"));
    title.setPixelSize(24);
    title.setBold(true);
    Title->setFont(title);
    Title->SetFontColor(Qt::red);
    Title->SetDrawType(dtHeavyRaised);
    Title->SetCaption(QStringLiteral("青竹人事管理系统"));
    Title->move(130, 22);

    const QStringList lines{QStringLiteral("版本 1.0"), QStringLiteral("人事档案、考勤、奖罚与报表"),
                            QStringLiteral("数据保存在本机的数据库文件中"),
                            QStringLiteral("使用中的问题请与软件提供单位联系")};
    // The info lines start at y 78 and step down 24 pixels each, giving 78, 102, 126 and 150, all
    // below the title at 22.
    int y = 78;
    for (const QString& text : lines) {
        auto* line = new QLabel(text, this);
        line->move(132, y);
        line->adjustSize();
        InfoLines << line;
        y += 24;
    }

    OKButton = new QPushButton(QStringLiteral("确定"), this);
    // OK sits 12 pixels in from the bottom-right corner: for the 387 by 244 client area that is x
    // 300, y 207.
    OKButton->setGeometry(DesignClientWidth - 12 - 75, DesignClientHeight - 12 - 25, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::showEvent(QShowEvent* event) {
    // Centred on the screen each time it is shown.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
