#pragma once
// TEmployeePictureForm ("员工结构分析图表窗口"): the workforce structure chart.
// It counts the serving employees ("在职员工") of the department selected in
// its tree and of every department below it, within the condition of its find
// dialog, groups them by one chosen item (their department's name or one text
// column of the organisation's field layout) and draws the counts, smallest
// group first, as a pie or as bars, which F11 prints on one page.
//
// The chart follows its query: every opening fills both series from the rows,
// every closing empties them. The find fields and the chartable items are
// built once, from SYS_EMPLOYEE_FIELD_TABLE, when the window is created; the
// window seeds the default layout when it finds that table empty.

#include "component/QZBaseFormUnit.h"

#include <QMargins>
#include <QString>
#include <QStringList>
#include <memory>

class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QGraphicsPathItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QPieSeries;
class QPrinter;
class QRadioButton;
class QTreeWidgetItem;
class TFindFormDialog;
class TQZ3DLabel;
class TQZTreeView;

class TEmployeePictureForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TEmployeePictureForm(QWidget* parent = nullptr);
    ~TEmployeePictureForm() override;

    // ---- controls
    QWidget* Panel3;           // the left panel: the item button above the tree
    QToolButton* SpeedButton1; // the item button, captioned with the charted item
    TQZTreeView* QZTreeView;
    QWidget* Panel4;        // the strip of the find caption
    TQZ3DLabel* QZ3DLabel1; // "查找条件：" and the find in words
    QChartView* DBChartSum1;
    QChart* Chart;
    QPieSeries* Series1; // the pie
    QBarSeries* Series2; // the bars, one red set
    QBarSet* Series2Bars;
    QWidget* Panel7;            // the strip below the chart
    QWidget* Panel8;            // the two radio buttons, kept centred in Panel7
    QRadioButton* RadioButton1; // "显示饼状图"
    QRadioButton* RadioButton2; // "显示柱状图"
    TFindFormDialog* FindFormDialog;

    // The field layout, written by FIELD_NAME (only when it is seeded).
    TQZQuery* QyFieldName;
    TUpdateSQL* UPFieldName;

    // ---- window state
    QString DeptId;        // the selected department; "G001" for the company
    QString ChartedDeptId; // the department the chart statement was last built for
    QString FindCondition; // added to the chart statement; empty for none
    QString ChartField;    // the column of the charted item
    bool NotYetActivated = true;
    TFieldsDataArray FieldsData;

    // ---- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void button_findClick();
    void button_printClick();
    void SpeedButton1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void QZTreeViewChange(QTreeWidgetItem* node);
    void QZTreeViewExpanding(QTreeWidgetItem* node, bool& allowExpansion);
    void QZTreeViewCollapsing(QTreeWidgetItem* node);
    void FindFormDialogPopupWindow(QString& value, QString& condition, QString& fieldName);
    void Panel7Resize();

    // ---- own operations
    // Builds and opens the chart statement for `column` and titles the chart
    // "员工" + caption + "分析图"; nothing is rebuilt while the query is open
    // on the selected department. An empty column or caption closes the query.
    void RefreshChartQuery(const QString& column, const QString& caption);
    // The item chooser "员工分析项目选择", then the chosen item charted.
    void ChooseChartItem();
    void InitColumnDescriptors();
    void BuildColumnDescriptors();
    static void TypeLetterOfFieldType(const QString& fieldType, QString& letter);
    static void StoreColumnCaption(const QString& column, const QString& caption);

    // The printer F11 prints on: the current printer unless a caller set it up otherwise.
    QPrinter& Printer();
    // Prints the chart on one page of `printer`, proportionally inside the
    // page's margins, its marks at least 9 pt high, every group's mark whole
    // on the sheet (beside its slice or bar, or in the legend; a legend too
    // long for the sheet at 9 pt prints smaller). Without a printer it
    // says the printer message and prints into the PDF file the save dialog
    // names instead, leaving `printer` as it was. False when the save dialog
    // is cancelled, or (after the printer message) when the printer or file
    // cannot take the page.
    bool PrintChart(QPrinter& printer);
    // The text each bar shows above it, in bar order.
    QStringList BarMarkTexts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the layout query and writes the default rows into an empty table,
    // all of them or none.
    void openFieldLayout();
    // Takes the find dialog's answer after OK or "全部数据".
    void takeFindResult();
    // The chart's rows: both series refilled from the open query, or emptied.
    void fillSeries();
    // The texts of the chart placed for the chart's present size and view:
    // the legend, the slices' or the bars' marks, the pie's size and the
    // bars' scale. Screen and paper are arranged by this one routine.
    void arrangeChart();
    // The chart laid out at once at `size`, in scene pixels.
    void layOutChart(const QSizeF& size);

    std::unique_ptr<QPrinter> m_printer;
    QList<QGraphicsSimpleTextItem*> m_barMarks;
    QList<QGraphicsSimpleTextItem*> m_sliceMarks;
    QGraphicsPathItem* m_sliceArms = nullptr; // the lines from the slices to their marks
    // The legend: a swatch and a text per group, in the groups' order.
    QGraphicsRectItem* m_legend = nullptr;
    QList<QGraphicsRectItem*> m_legendSwatches;
    QList<QGraphicsSimpleTextItem*> m_legendTexts;
    bool m_legendWhole = true; // every group it lists finds room (it lists none without texts left to it)
    int m_legendPixels = 0;    // the height of the legend's text: smaller on the screen when it must be
    bool m_onPaper = false;    // laid out for the paper: the legend's text as large as the marks'
    // The chart's own margins, and those in force when its plot area was last laid out.
    QMargins m_baseMargins;
    QMargins m_plotMargins;
};

// The mark of a group: its label and its share of the total, as "男 60 %".
QString ChartMarkText(const QString& label, qint64 value, qint64 total);
