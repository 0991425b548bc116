#pragma once

#include "shell/FormSupport.h"

#include <memory>

class QTableView;

namespace zz {
class Database;
class Dataset;
class DatasetModel;
} // namespace zz

namespace zz::useradmin {

// "Niveis de Acesso por Utilizador": the rights of one user of the company, chapter by
// chapter. Selecting a user first gives every catalogue program the user lacks a row
// for a row of its own, all denied. The ticks stay in the grid's cache until the grid
// loses the focus, another user or chapter is chosen, or the window closes; each of
// these writes them first.
class TSALFUTIL003 : public SystemForm
{
    Q_OBJECT
public:
    TSALFUTIL003(Database &payroll, int empNro, const QString &aplicacao, QWidget *owner = nullptr);
    ~TSALFUTIL003() override;

    Dataset &UTIL() const { return *m_util; }
    Dataset &APLICACAOCAP() const { return *m_cap; }
    Dataset &WORKDET() const { return *m_workDet; }
    DatasetModel &workDetModel() const { return *m_workDetModel; }
    const QString &currentUser() const { return m_user; }
    const QString &currentChapter() const { return m_chapter; }

    QTableView *DBGridUtil = nullptr;
    QTableView *DBGridCap = nullptr;
    QTableView *DBGridWorkDet = nullptr;

    void Edit_UtilNroChange();
    void Edit_AplicacaoChange();
    // Writes the pending ticks; a refused row goes to the update-error dialog. When the
    // apply stops (Abortar, or an error) nothing is written and the ticks are dropped.
    bool applyWorkDet();
    void FormClose();

public slots:
    void done(int result) override;

protected:
    void FormShow() override;

private:
    void buildControls();
    void colourTitles(QTableView *grid, bool focused);

    Database &m_payroll;
    const int m_empNro;
    const QString m_aplicacao;
    std::unique_ptr<Dataset> m_util;
    std::unique_ptr<Dataset> m_cap;
    std::unique_ptr<Dataset> m_workDet;
    DatasetModel *m_utilModel = nullptr;
    DatasetModel *m_capModel = nullptr;
    DatasetModel *m_workDetModel = nullptr;
    QString m_user;
    QString m_chapter;
    bool m_userEvents = false;
    bool m_chapterEvents = false;
    bool m_closing = false;
};

} // namespace zz::useradmin
