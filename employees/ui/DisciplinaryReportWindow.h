// TSALFSPR037: the selection of the disciplinary listing (establishment and employee ranges,
// situation, order), the employees it takes, and the preview of DisciplinaryReport.
#pragma once

#include "employees/ui/reports/DisciplinaryReport.h"
#include "platform/report/Preview.h"
#include "shell/ui/SystemForm.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace zz {

class Database;
class FieldWatch;

class DisciplinaryReportWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit DisciplinaryReportWindow(Database &company, QWidget *owner = nullptr);
    ~DisciplinaryReportWindow() override;

    QLineEdit *Edit_Estabel1 = nullptr;
    QLineEdit *Edit_Estabel2 = nullptr;
    QLineEdit *Edit_Codigo1 = nullptr;
    QLineEdit *Edit_Codigo2 = nullptr;
    QRadioButton *RadioActivos = nullptr;
    QRadioButton *RadioInactivos = nullptr;
    QRadioButton *RadioDemitidos = nullptr;
    QRadioButton *RadioTodos = nullptr;
    QRadioButton *RadioNumerica = nullptr;
    QRadioButton *RadioAlfabetica = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *Foto = nullptr;
    QPushButton *BotPrint = nullptr;
    QPushButton *BitTerminar = nullptr;

    // Where the listing goes instead of the preview window (tests).
    report::PreviewSink previewSink;
    // What a missing year of general parameters does after its message (the program ends).
    std::function<void()> terminate;

    bool fieldExit(QLineEdit *field);
    void TipoOrdenacao();
    void BotPrintClick();
    const employees::DisciplinaryListing &selection() const { return m_sel; }
    const QList<employees::ListingEmployee> &listed() const { return m_list; }

protected:
    void FormShow() override;
    void FormActivate() override;

private:
    void showPhoto();

    Database &m_company;
    FieldWatch *m_watch = nullptr;
    QStandardItemModel *m_model = nullptr;
    employees::DisciplinaryListing m_sel;
    QList<employees::ListingEmployee> m_list;
    QString m_pathFoto;
};

} // namespace zz
