// SALFUTIL003 "Niveis de Acesso por Utilizador": a user's rights, chapter by chapter.
#pragma once

#include "shell/ui/SystemForm.h"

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
// for a row of its own, all denied; a user a colleague deleted meanwhile is named to the clerk
// and the list is read again. The ticks stay in the grid's cache until the grid
// loses the focus, another user or chapter is chosen, or the window closes; each of
// these writes them first.
class UserRightsWindow : public SystemForm
{
    Q_OBJECT
public:
    UserRightsWindow(Database &payroll, int empNro, const QString &aplicacao, QWidget *owner = nullptr);
    ~UserRightsWindow() override;

    Dataset &users() const { return *m_users; }
    Dataset &chapters() const { return *m_chapters; }
    Dataset &rights() const { return *m_rights; }
    DatasetModel &rightsModel() const { return *m_rightsModel; }
    const QString &currentUser() const { return m_user; }
    const QString &currentChapter() const { return m_chapter; }

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QTableView *users = nullptr;
        QTableView *chapters = nullptr;
        QTableView *rights = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    void userChanged();
    void chapterChanged();
    // Writes the pending ticks; a refused row goes to the update-error dialog. When the
    // apply stops (Abortar, or an error) nothing is written and the ticks are dropped.
    bool applyRights();
    void closeDatasets();

protected:
    bool FormClose() override;
    void FormShow() override;

private:
    Controls m_ui;
    void buildControls();
    void colourTitles(QTableView *grid, bool focused);
    QString currentListedUser() const;
    void rereadUsers();

    Database &m_payroll;
    const int m_empNro;
    const QString m_aplicacao;
    std::unique_ptr<Dataset> m_users;
    std::unique_ptr<Dataset> m_chapters;
    std::unique_ptr<Dataset> m_rights;
    DatasetModel *m_usersModel = nullptr;
    DatasetModel *m_chaptersModel = nullptr;
    DatasetModel *m_rightsModel = nullptr;
    QString m_user;
    QString m_chapter;
    bool m_userEvents = false;
    bool m_chapterEvents = false;
    bool m_datasetsClosed = false;
};

} // namespace zz::useradmin
