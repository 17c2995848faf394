#pragma once
// TQZ3DLabel (on TCustomExtLabel): a label that draws its caption with a
// shadow, a raised or an inset look, and sizes itself to the caption. The
// splash title and the header caption of the list windows and record editors
// ("查找条件：", the find condition or the department path) are such labels.

#include "component/QZControlTypes.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

enum TDrawType { dtNone, dtShadow, dtLightRaised, dtHeavyRaised, dtLightInsert, dtHeavyInsert };

class TCustomExtLabel : public QWidget {
    Q_OBJECT
public:
    explicit TCustomExtLabel(QWidget* parent = nullptr);

    // A rectangle as the text routines see it: right and bottom lie just
    // outside, and each pass of the caption moves only the left and top edges.
    struct TEdges {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
    };
    // Text flags of DrawCaption.
    enum TCaptionFlag : unsigned {
        dfWordBreak = 1,  // break lines at word boundaries to fit the width
        dfCalcRect = 2,   // measure only: set the right and bottom edges, draw nothing
        dfExpandTabs = 4, // tabs move to the next tab stop
        dfNoPrefix = 8,   // "&" is shown as it is
    };

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    TAlignment Alignment() const { return m_alignment; }
    // Repaints when the alignment changes; the bounds stay as they are.
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool value);
    // Used only when measuring for AutoSize; painting always breaks long lines.
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    QWidget* FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget* control);
    QColor LightColor() const { return m_lightColor; }
    void SetLightColor(const QColor& value);
    QColor DarkColor() const { return m_darkColor; }
    void SetDarkColor(const QColor& value);
    TDrawType DrawType() const { return m_drawType; }
    void SetDrawType(TDrawType value);
    // Offset of the shadow for dtShadow, within -50..50; other values are ignored.
    int ShadowIndent() const { return m_shadowIndent; }
    void SetShadowIndent(int value);
    // The background filled when the label is not transparent; taken from the
    // parent until set.
    QColor Color() const;
    void SetColor(const QColor& value);
    // The caption's own colour (the font colour).
    QColor FontColor() const;
    void SetFontColor(const QColor& value);

    // Draws the caption into `rect` with its effect, or with dfCalcRect measures
    // it: then `rect`'s right and bottom are those of the caption's own pass.
    void DrawCaption(QPainter* painter, TEdges& rect, unsigned flags,
                     Qt::Alignment alignment = Qt::AlignLeft);
    // Fits the bounds to the caption when AutoSize is on.
    void FitToCaption();

    std::function<void(QObject* sender)> OnClick;
    std::function<void(QObject* sender)> OnDblClick;
    std::function<void(QObject* sender)> OnMouseEnter;
    std::function<void(QObject* sender)> OnMouseLeave;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void updateAccelerator();

    QString m_caption;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
    bool m_showAccelChar = true;
    bool m_wordWrap = false;
    bool m_transparent = false;
    QPointer<QWidget> m_focusControl; // cleared by itself when the control goes
    QColor m_lightColor = ColorFromBgr(clWhite);
    QColor m_darkColor = ColorFromBgr(clBlack);
    TDrawType m_drawType = dtLightRaised;
    int m_shadowIndent = 2;
    int m_acceleratorId = 0;
    bool m_pressed = false;
};

class TQZ3DLabel : public TCustomExtLabel {
    Q_OBJECT
public:
    explicit TQZ3DLabel(QWidget* parent = nullptr) : TCustomExtLabel(parent) {}
};
