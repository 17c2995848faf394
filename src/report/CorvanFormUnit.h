#pragma once
// TCorvanForm: the base of the two margin dialogs. A dialog of this family is
// made only through CreateDialog, which builds it and hands it to its opener;
// the constructors need a pass that only CreateDialog can give.

#include <QDialog>
#include <memory>

class QGroupBox;
class QPushButton;
class QSpinBox;

class TCorvanForm : public QDialog {
    Q_OBJECT
public:
    class Pass {
        friend class TCorvanForm;
        Pass() = default;
    };

    template <typename T> static std::unique_ptr<T> CreateDialog(QWidget* owner) {
        return std::unique_ptr<T>(new T(Pass(), owner));
    }

protected:
    TCorvanForm(Pass, QWidget* owner) : QDialog(owner) {}

    // The group both dialogs show: the four margin edits (millimetres, no
    // limits of their own) and the flat paper button "Setup", under `title`.
    struct TMarginGroup {
        QGroupBox* Group;
        QSpinBox *Top, *Bottom, *Left, *Right;
        QPushButton* Paper;
    };
    TMarginGroup BuildMarginGroup(const QString& title);
};
