#pragma once
// TWebLabel: a label that hands its link to the desktop to open when it is
// clicked with the left button (a web address or a mail link).

#include "component/QZControlTypes.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <functional>

class TWebLabel : public QLabel {
    Q_OBJECT
public:
    explicit TWebLabel(QWidget* parent = nullptr);

    // What the desktop is asked to open on a click.
    QString URLAdd() const { return m_url; }
    void SetURLAdd(const QString& value) { m_url = value; }
    // The font colour while the left button is held down.
    QColor ClickColor() const { return m_clickColor; }
    void SetClickColor(const QColor& value) { m_clickColor = value; }
    // The font colour once the mouse has moved over the label (with EnableHover).
    QColor HoverColor() const { return m_hoverColor; }
    void SetHoverColor(const QColor& value) { m_hoverColor = value; }
    bool EnableHover() const { return m_enableHover; }
    void SetEnableHover(bool value) { m_enableHover = value; }

    QColor FontColor() const;
    void SetFontColor(const QColor& value);

    // Raised on a left click, before the link is opened.
    std::function<void(QObject* sender)> OnClick;
    // Raised on every mouse move over the label while EnableHover is on.
    std::function<void(QObject* sender)> OnHover;
    // Raised when the desktop refuses the link.
    std::function<void(QObject* sender, const QString& errorMessage)> OnErrorLoading;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_url;
    QColor m_clickColor = ColorFromBgr(clRed);
    QColor m_hoverColor = ColorFromBgr(clTeal);
    bool m_enableHover = false;
    QColor m_colorAtPress = ColorFromBgr(clBlack); // font colour when a button last went down
    bool m_pressed = false;
};
