#include "platform/Translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace zz {

namespace {

// Texts of Qt 6 that Qt's European Portuguese catalogue does not hold.
class OwnQtTexts : public QTranslator
{
public:
    OwnQtTexts()
    {
        const char *const table[][3] = {
            // Standard buttons (the theme's texts; GNOME has its own few).
            {"QPlatformTheme", "OK", "OK"},
            {"QPlatformTheme", "Save", "Guardar"},
            {"QPlatformTheme", "Save All", "Guardar Tudo"},
            {"QPlatformTheme", "Open", "Abrir"},
            {"QPlatformTheme", "&Yes", "&Sim"},
            {"QPlatformTheme", "Yes to &All", "Sim para &Todos"},
            {"QPlatformTheme", "&No", "&Não"},
            {"QPlatformTheme", "N&o to All", "Nã&o para Todos"},
            {"QPlatformTheme", "Abort", "Abortar"},
            {"QPlatformTheme", "Retry", "Repetir"},
            {"QPlatformTheme", "Ignore", "Ignorar"},
            {"QPlatformTheme", "Close", "Fechar"},
            {"QPlatformTheme", "Cancel", "Cancelar"},
            {"QPlatformTheme", "Discard", "Descartar"},
            {"QPlatformTheme", "Help", "Ajuda"},
            {"QPlatformTheme", "Apply", "Aplicar"},
            {"QPlatformTheme", "Reset", "Repor"},
            {"QPlatformTheme", "Restore Defaults", "Repor Predefinições"},
            {"QGnomeTheme", "&OK", "&OK"},
            {"QGnomeTheme", "&Save", "&Guardar"},
            {"QGnomeTheme", "&Cancel", "&Cancelar"},
            {"QGnomeTheme", "&Close", "&Fechar"},
            {"QGnomeTheme", "Close without Saving", "Fechar sem Guardar"},
            // The print preview's tool bar.
            {"QPrintPreviewDialog", "Next page", "Página seguinte"},
            {"QPrintPreviewDialog", "Previous page", "Página anterior"},
            {"QPrintPreviewDialog", "First page", "Primeira página"},
            {"QPrintPreviewDialog", "Last page", "Última página"},
            {"QPrintPreviewDialog", "Fit width", "Ajustar à largura"},
            {"QPrintPreviewDialog", "Fit page", "Ajustar à página"},
            {"QPrintPreviewDialog", "Zoom in", "Ampliar"},
            {"QPrintPreviewDialog", "Zoom out", "Reduzir"},
            {"QPrintPreviewDialog", "Portrait", "Retrato"},
            {"QPrintPreviewDialog", "Landscape", "Paisagem"},
            {"QPrintPreviewDialog", "Show single page", "Mostrar uma página"},
            {"QPrintPreviewDialog", "Show facing pages", "Mostrar páginas lado a lado"},
            {"QPrintPreviewDialog", "Show overview of all pages", "Mostrar todas as páginas"},
            {"QPrintPreviewDialog", "Print", "Imprimir"},
            {"QPrintPreviewDialog", "Page setup", "Configurar página"},
            {"QPrintPreviewDialog", "Print Preview", "Pré-visualização"},
            {"QPrintPreviewDialog", "Export to PDF", "Exportar para PDF"},
            {"QPrintPreviewDialog", "Page Setup", "Configurar Página"},
            // Qt's own file dialog and its file list.
            {"QFileDialog", "Look in:", "Procurar em:"},
            {"QFileDialog", "Files", "Ficheiros"},
            {"QFileDialog", "Sidebar", "Barra lateral"},
            {"QFileDialog", "List of places and bookmarks", "Lista de locais e marcadores"},
            {"QFileDialog", "Recent Places", "Locais Recentes"},
            {"QFileDialog", "Go back", "Recuar"},
            {"QFileDialog", "Go forward", "Avançar"},
            {"QFileDialog", "Go to the parent directory", "Ir para a pasta mãe"},
            {"QFileDialog", "Create a New Folder", "Criar uma Nova Pasta"},
            {"QFileDialog", "Change to list view mode", "Mudar para a vista abreviada"},
            {"QFileDialog", "Change to detail view mode", "Mudar para a vista detalhada"},
            {"QFileDialog", "&New Folder", "&Nova Pasta"},
            {"QFileDialog", "&Choose", "&Escolher"},
            {"QFileDialog", "Directory", "Pasta"},
            {"QFileDialog", "Are you sure you want to delete '%1'?", "Tem a certeza que quer apagar '%1'?"},
            {"QAbstractFileIconProvider", "Folder", "Pasta"},
            {"QAbstractFileIconProvider", "Drive", "Unidade"},
            {"QAbstractFileIconProvider", "File Folder", "Pasta de Ficheiros"},
            {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
            {"QFileSystemModel", "Computer", "Computador"},
            {"QFileSystemModel", "Date Modified", "Data de Modificação"},
            // The print dialog and its printer's properties, where Brazilian Portuguese, asked
            // after these, has words of its own.
            {"QPrintDialog", "&Print", "&Imprimir"},
            {"QPrintDialog", "&Options >>", "&Opções >>"},
            {"QPrintDialog", "&Options <<", "&Opções <<"},
            {"QPrintDialog", "Print to File (PDF)", "Imprimir para Ficheiro (PDF)"},
            {"QPrintDialog", "Local file", "Ficheiro local"},
            {"QPrintDialog", "Write PDF file", "Escrever ficheiro PDF"},
            {"QPrintWidget", "&Name:", "&Nome:"},
            {"QPrintWidget", "P&roperties", "P&ropriedades"},
            {"QPrintWidget", "Location:", "Localização:"},
            {"QPrintWidget", "Preview", "Pré-visualização"},
            {"QPrintWidget", "Type:", "Tipo:"},
            {"QPrintWidget", "Output &file:", "&Ficheiro de saída:"},
            {"QPrintSettingsOutput", "Output Settings", "Definições de saída"},
            {"QPrintSettingsOutput", "Current Page", "Página actual"},
            {"QPrintSettingsOutput", "Color Mode", "Modo de cor"},
            {"QPrintSettingsOutput", "Color", "A cores"},
            {"QPrintSettingsOutput", "Grayscale", "Tons de cinzento"},
            {"QPrintSettingsOutput", "Double Sided Printing", "Impressão frente e verso"},
            {"QPrintPropertiesDialog", "Printer Properties", "Propriedades da Impressora"},
            {"QPrintPropertiesDialog", "Job Options", "Opções do trabalho"},
            {"QPageSetupWidget", "Page Layout", "Disposição da página"},
            {"QCupsJobWidget", "Job", "Trabalho"},
            {"QCupsJobWidget", "Job Control", "Controlo do trabalho"},
            {"QCupsJobWidget", "Job priority:", "Prioridade do trabalho:"},
        };
        for (const auto &row : table)
            m_texts.insert(key(row[0], row[1]), QString::fromUtf8(row[2]));
    }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return m_texts.value(key(context, sourceText));
    }
    bool isEmpty() const override { return false; }

private:
    static QByteArray key(const char *context, const char *source)
    {
        return QByteArray(context) + '\x04' + QByteArray(source);
    }
    QHash<QByteArray, QString> m_texts;
};

std::unique_ptr<QTranslator> g_brazil;
std::unique_ptr<QTranslator> g_own;
std::unique_ptr<QTranslator> g_qt;

} // namespace

bool installPortugueseTexts(const QString &folder)
{
    for (auto *t : {&g_qt, &g_own, &g_brazil}) {
        if (*t) {
            QCoreApplication::removeTranslator(t->get());
            t->reset();
        }
    }
    // The translator installed last is asked first: Qt's European catalogue, then ours, then
    // Qt's Brazilian one for what neither holds (the print dialog's options, the printer's
    // properties): Portuguese rather than English.
    const QString where = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto brazil = std::make_unique<QTranslator>();
    if (brazil->load(QStringLiteral("qtbase_pt_BR"), where)) {
        g_brazil = std::move(brazil);
        QCoreApplication::installTranslator(g_brazil.get());
    }
    g_own = std::make_unique<OwnQtTexts>();
    QCoreApplication::installTranslator(g_own.get());
    auto qt = std::make_unique<QTranslator>();
    if (!qt->load(QStringLiteral("qt_pt_PT"), where))
        return false;
    g_qt = std::move(qt);
    QCoreApplication::installTranslator(g_qt.get());
    return true;
}

} // namespace zz
