#pragma once
// TQZPanel: a container with a flat face, a drop shadow along its right and
// bottom edges, an optional one-pixel border and a caption with an optional
// embossed copy. Record editors and viewers use it as their coloured header
// strip (no shadow, no border, no embossing).

#include "component/QZControlTypes.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

enum TBorderLine { blNone, blRaised, blLowered };
enum TTextStyle { txNone, txLowered, txRaised };

class TQZPanel : public QWidget {
    Q_OBJECT
public:
    explicit TQZPanel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    TBorderLine BorderLine() const { return m_borderLine; }
    void SetBorderLine(TBorderLine value);
    // Background of the whole control, seen where the face and the shadow leave it free.
    QColor Color() const;
    void SetColor(const QColor& value);
    QColor Color_High() const { return m_colorHigh; }
    void SetColor_High(const QColor& value);
    QColor Color_Low() const { return m_colorLow; }
    void SetColor_Low(const QColor& value);
    QColor FaceColor() const { return m_faceColor; }
    void SetFaceColor(const QColor& value);
    QColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(const QColor& value);
    // Offset of the face from the shadow, held within 0..10.
    int ShadowWidth() const { return m_shadowWidth; }
    void SetShadowWidth(int value);
    TTextStyle TextStyle() const { return m_textStyle; }
    void SetTextStyle(TTextStyle value);
    // The caption's colour (the font colour).
    QColor FontColor() const;
    void SetFontColor(const QColor& value);

    // Where the shadow and the face lie, in the control's coordinates.
    QRect ShadowRect() const;
    QRect FaceRect() const;
    // The area aligned child controls are laid out in: the platform panel's own
    // area (inside its one-pixel outer bevel) grown by half the shadow width on
    // every side and moved back by as much, so it reaches beyond the left and
    // top edges. A layout set on the panel lays its items out there.
    QRect ChildArea() const;

    std::function<void(QObject* sender)> OnClick;
    std::function<void(QObject* sender)> OnDblClick;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void layOutChildren();

    QString m_caption;
    TAlignment m_alignment = taCenter;
    TBorderLine m_borderLine = blRaised;
    QColor m_colorHigh = ColorFromBgr(14739688);
    QColor m_colorLow = ColorFromBgr(6852002);
    QColor m_faceColor;
    QColor m_shadowColor = ColorFromBgr(clGray);
    int m_shadowWidth = 2;
    TTextStyle m_textStyle = txRaised;
    bool m_pressed = false;
};
