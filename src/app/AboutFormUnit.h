#pragma once
// The about box "关于": a fixed dialog with a picture, the program's title in
// raised lettering and a few lines on the version and where to ask. It lives
// for the whole run and the main window's "关于" command shows it modally.

#include <QDialog>

class QLabel;
class QPushButton;
class TQZ3DLabel;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    // The design size of the client area.
    static constexpr int DesignClientWidth = 387;
    static constexpr int DesignClientHeight = 244;

    QWidget* Picture;
    TQZ3DLabel* Title;
    QList<QLabel*> InfoLines;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* event) override;
};
