/*
 * Shows Qt's own buttons, dialogs and error messages in European Portuguese through a single
 * installed translator. installPortugueseTexts() builds a PortugueseTexts, which fills its table
 * and loads two of Qt's catalogues, and hands it to the application; from then on Qt calls its
 * translate() for the texts it looks up. Text from the Brazilian catalogue passes through
 * brazilianOnly(), which compares its words, and sometimes those of the English source, with fixed
 * lists. g_texts owns the installed object until it is removed or replaced.
 */
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QSet>
#include <QTranslator>

#include <memory>

namespace zz {

namespace {

// The words of a text, lower case; mnemonics split words ("Recor&tar").
QStringList wordsOf(const QString &text)
{
    // The mnemonic mark goes before the split: otherwise "Recor&tar" would give "recor" and "tar",
    // and the listed word "recortar" would not be found.
    const QString plain = text.toLower().remove(QLatin1Char('&'));
    QStringList words;
    qsizetype start = -1;
    // Runs one place past the end, where letter is false, so that a word ending the text is closed
    // as well: "Nova aba" gives "nova" and "aba".
    for (qsizetype i = 0; i <= plain.size(); ++i) {
        // Accented letters count as letters, while digits, spaces and hyphens separate words:
        // "palavra-passe" gives "palavra" and "passe". The size test comes first because at() must
        // not be called with the end position.
        const bool letter = i < plain.size() && plain.at(i).isLetter();
        if (letter && start < 0)
            start = i;
        if (!letter && start >= 0) {
            words << plain.mid(start, i - start);
            start = -1;
        }
    }
    return words;
}

// Whether a text of Qt's Brazilian catalogue (for the English `source`) says what European
// Portuguese says otherwise: "arquivo" for "ficheiro", "excluir" for "apagar", "senha" for
// "palavra-passe", "caractere" for "carácter"; and, where the English has "settings",
// "default" or "standard", "configurações" for "definições" and "padrão" for "predefinição"
// (a pattern is "padrão" on both sides).
bool brazilianOnly(const char *source, const QString &text)
{
    // Refused whatever the English says. Entries are compared with whole lower-case words from
    // wordsOf(), so they must be lower case and free of spaces, and each inflected form needs its
    // own entry: "arquivo" alone would not catch "arquivos". Being static, the set is built once,
    // at the first call.
    static const QSet<QString> always = {
        QStringLiteral("arquivo"),     QStringLiteral("arquivos"),   QStringLiteral("excluir"),
        QStringLiteral("excluído"),    QStringLiteral("excluída"),   QStringLiteral("senha"),
        QStringLiteral("senhas"),      QStringLiteral("usuário"),    QStringLiteral("usuários"),
        QStringLiteral("salvar"),      QStringLiteral("salvando"),   QStringLiteral("tela"),
        QStringLiteral("telas"),       QStringLiteral("aplicativo"), QStringLiteral("aplicativos"),
        QStringLiteral("recortar"),    QStringLiteral("mouse"),      QStringLiteral("aba"),
        QStringLiteral("abas"),        QStringLiteral("conexão"),    QStringLiteral("conexões"),
        QStringLiteral("você"),        QStringLiteral("deletar"),    QStringLiteral("controle"),
        QStringLiteral("registro"),    QStringLiteral("registros"),  QStringLiteral("registrado"),
        QStringLiteral("registrada"),  QStringLiteral("exibir"),     QStringLiteral("exibição"),
        QStringLiteral("exibido"),     QStringLiteral("exibida"),    QStringLiteral("sobrescrever"),
        QStringLiteral("sobrescrevê"), QStringLiteral("caractere"),
    };
    // Pairs Portuguese words that are right in some senses with the English words that show the
    // wrong sense. One word from each side is enough to refuse the text.
    struct ForEnglish
    {
        QSet<QString> portuguese;
        QSet<QString> english;
    };
    // For the source "Default printer", a text with "padrão" is refused; for "Fill pattern" the
    // same word is kept, since none of the paired English words is there. The English side also
    // holds whole lower-case words, so a plural such as "defaults" is listed separately.
    static const ForEnglish meaning[] = {
        {{QStringLiteral("configuração"), QStringLiteral("configurações")}, {QStringLiteral("settings")}},
        {{QStringLiteral("padrão"), QStringLiteral("padrões")},
         {QStringLiteral("default"), QStringLiteral("defaults"), QStringLiteral("standard")}},
    };
    // A phrase of several words, which the word by word comparison below could not find; it is
    // looked for anywhere in the lower-case text instead.
    if (text.toLower().contains(QLatin1String("banco de dados")))
        return true;
    const QStringList words = wordsOf(text);
    QStringList english;
    for (const QString &w : words) {
        if (always.contains(w))
            return true;
        for (const ForEnglish &m : meaning) {
            if (!m.portuguese.contains(w))
                continue;
            // The source is split only when a word of double meaning turns up, and the result is
            // kept for later words of the same text. Most texts never need it.
            if (english.isEmpty())
                english = wordsOf(QString::fromUtf8(source));
            for (const QString &e : std::as_const(english))
                if (m.english.contains(e))
                    return true;
        }
    }
    // An empty text has no words and ends here too, so a text the Brazilian catalogue lacks is not
    // taken for a refused one.
    return false;
}

// Qt's texts as the clerk reads them: the program's own first (Qt 6's texts that Qt's European
// catalogue predates, and the few it has wrong), then Qt's European catalogue, then Qt's
// Brazilian one for the rest, unless its text has a word Portugal does not use.
class PortugueseTexts : public QTranslator
{
public:
    // Neither catalogue has to be there: the table is filled in either case, and an absent
    // catalogue just answers nothing when translate() asks it.
    explicit PortugueseTexts(const QString &folder)
    {
        // Each row is Qt's context, Qt's English source and the Portuguese text. The first two
        // must match what Qt asks for byte for byte, with "&", "%1" and line breaks, or the row is
        // never found: "Save" and "&Save" are different texts. The Portuguese must keep the "%1"
        // places, which Qt fills in afterwards. The rows use the spelling with the older
        // consonants, as in "Seleccionar", "actual" and "transacção"; new rows should follow it to
        // stay consistent.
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
            {"QFileDialog", "Files of type:", "Ficheiros do tipo:"},
            {"QFileDialog", "All files (*)", "Todos os ficheiros (*)"},
            {"QFileDialog", "%1 File", "Ficheiro %1"},
            {"QFileDialog", "File Folder", "Pasta de Ficheiros"},
            {"QFileDialog", "Alias", "Atalho"},
            {"QFileDialog", "Delete", "Apagar"},
            {"QFileSystemModel", "Invalid filename", "Nome de ficheiro inválido"},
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
            {"QCupsPrinterSupport", "Username:", "Nome de utilizador:"},
            {"QCupsPrinterSupport", "Password:", "Palavra-passe:"},
            {"QPrintDialog", "%1 is a directory.\nPlease choose a different file name.",
             "%1 é uma pasta.\nEscolha outro nome de ficheiro."},
            {"QPrintDialog", "Duplex Settings Conflicts", "Conflitos nas definições de frente e verso"},
            {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?",
             "Há conflitos nas definições de frente e verso. Quer corrigi-los?"},
            {"QCupsJobWidget", "Standard", "Normal"},
            // The text menus of the spin boxes and the multi-line fields, as the line edit's.
            {"QWidgetTextControl", "Cu&t", "Cor&tar"},
            {"QWidgetTextControl", "Delete", "Apagar"},
            {"QWidgetTextControl", "Select All", "Seleccionar Tudo"},
            {"QAbstractSpinBox", "&Select All", "&Seleccionar Tudo"},
            // Key names of the shortcuts a menu shows (Qt's European catalogue leaves a few in English).
            {"QShortcut", "Save", "Guardar"},
            {"QShortcut", "Cut", "Cortar"},
            {"QShortcut", "View", "Ver"},
            {"QShortcut", "Display", "Ecrã"},
            {"QShortcut", "Screensaver", "Protector de ecrã"},
            {"QShortcut", "Split Screen", "Dividir ecrã"},
            {"QShortcut", "Application Left", "Aplicação à esquerda"},
            {"QShortcut", "Application Right", "Aplicação à direita"},
            {"QShortcut", "Space", "Espaço"},
            {"QShortcut", "Select", "Seleccionar"},
            {"QShortcut", "Volume Mute", "Sem som"},
            {"QShortcut", "Bass Boost", "Reforço de graves"},
            {"QShortcut", "Settings", "Definições"},
            // Errors of the spreadsheets' XML, which the damaged-file message quotes.
            {"QXmlStream", "Invalid XML character.", "Carácter XML inválido."},
            {"QXmlStream", "Unexpected character '%1' in public id literal.",
             "Carácter inesperado '%1' no literal do identificador público."},
            // File errors, which the program's own messages quote.
            {"QSaveFile", "Existing file %1 is not writable", "Não é possível escrever no ficheiro existente %1"},
            {"QSaveFile", "Filename refers to a directory", "O nome do ficheiro é o de uma pasta"},
            {"QSaveFile", "Writing canceled by application", "Escrita cancelada pela aplicação"},
            {"QFile", "Destination file exists", "O ficheiro de destino já existe"},
            {"QFile", "Destination file is the same file.", "O ficheiro de destino é o próprio ficheiro."},
            {"QFile", "Source file does not exist.", "O ficheiro de origem não existe."},
            {"QFile", "Cannot open destination file: %1", "Não foi possível abrir o ficheiro de destino: %1"},
            {"QFile", "Cannot remove source file", "Não foi possível apagar o ficheiro de origem"},
            {"QFile", "Will not rename sequential file using block copy",
             "Um ficheiro sequencial não muda de nome por cópia em bloco"},
            {"QFileDevice", "No file engine available", "Nenhum mecanismo de ficheiros disponível"},
            {"QFileDevice", "No file engine available or engine does not support UnMapExtension",
             "Nenhum mecanismo de ficheiros disponível, ou o mecanismo não suporta UnMapExtension"},
            {"QIODevice", "file to open is a directory", "o ficheiro a abrir é uma pasta"},
            // The database drivers' errors.
            {"QODBCDriver", "Unable to connect - Driver doesn't support all functionality required",
             "Não foi possível ligar - o 'driver' não suporta todas as funcionalidades necessárias"},
            {"QODBCDriver", "Unable to disable autocommit", "Não foi possível desactivar finalização automática"},
            {"QODBCResult", "Unable to fetch", "Não foi possível obter o registo"},
            {"QSQLiteDriver", "Unable to rollback transaction", "Não foi possível anular a transacção"},
            {"QSQLiteResult", "Unable to bind parameters", "Não foi possível fazer a ligação dos parâmetros"},
        };
        // insert() replaces an earlier value, so if a context and source were listed twice, the
        // later row would count.
        for (const auto &row : table)
            m_texts.insert(key(row[0], row[1]), QString::fromUtf8(row[2]));
        // load() adds ".qm" to the name and, when that file is missing, tries names shortened at
        // the underscores, so "qt_pt.qm" would also count as the European catalogue. Only this
        // result is kept; without the Brazilian catalogue, more texts simply stay untranslated.
        m_hasEuropean = m_european.load(QStringLiteral("qt_pt_PT"), folder);
        (void)m_brazilian.load(QStringLiteral("qtbase_pt_BR"), folder);
    }

    // Says whether the European catalogue was loaded; the table's rows answer even when this is
    // false.
    bool hasEuropean() const { return m_hasEuropean; }

    // Goes through the three sources in order and stops at the first text that is not empty. For
    // "Cu&t" in QWidgetTextControl the table gives "Cor&tar" at once; without that row and a
    // European text, a Brazilian "Recor&tar" would be refused and the menu would show the English.
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        // The table takes no account of disambiguation or n: one row answers for all variants of
        // its text, so a text that needs singular and plural forms cannot be handled by a row.
        QString text = m_texts.value(key(context, sourceText));
        if (!text.isEmpty())
            return text;
        text = m_european.translate(context, sourceText, disambiguation, n);
        if (!text.isEmpty())
            return text;
        text = m_brazilian.translate(context, sourceText, disambiguation, n);
        // A null string tells Qt that this translator has no text, and Qt then asks the other
        // installed translators and finally shows the source. English is thus preferred to a
        // Brazilian word. The check runs at each lookup that gets this far, as its outcome is not
        // stored.
        return brazilianOnly(sourceText, text) ? QString() : text;
    }
    // The texts are held in the members and nothing is loaded into the base class, whose own
    // answer would therefore be true. Qt does not announce a language change when an empty
    // translator is installed.
    bool isEmpty() const override { return false; }

private:
    static QByteArray key(const char *context, const char *source)
    {
        // The separator keeps context and source apart: without it, "QFile" with "DeviceX" and
        // "QFileDevice" with "X" would make the same key.
        return QByteArray(context) + '\x04' + QByteArray(source);
    }
    // Filled in the constructor and only read afterwards, through the keys that key() makes.
    QHash<QByteArray, QString> m_texts;
    // Neither catalogue is installed in the application by itself. If the Brazilian one were, its
    // texts would reach the screen without passing brazilianOnly().
    QTranslator m_european;
    QTranslator m_brazilian;
    bool m_hasEuropean = false;
};

// The application does not take ownership of a translator, so it is held here for as long as it is
// installed; null means that none is. No lock guards it, so installing and removing must be done
// from one thread.
std::unique_ptr<PortugueseTexts> g_texts;

} // namespace

// Does nothing when no translator is installed, so it may be called at any time, and more than
// once.
void removePortugueseTexts()
{
    if (g_texts) {
        // The application lets go of the translator while the object is still whole; destroying it
        // first would leave Qt calling into an object already partly gone.
        QCoreApplication::removeTranslator(g_texts.get());
        g_texts.reset();
    }
}

// The result tells whether the European catalogue was found, not whether the translator was
// installed: on false the table and, if it was loaded, the Brazilian catalogue are still in use.
bool installPortugueseTexts(const QString &folder)
{
    // A second call replaces the first translator instead of adding another. The removal must come
    // before the assignment below, which would otherwise destroy an object that is still
    // installed.
    removePortugueseTexts();
    // An empty folder stands for the translations directory of the Qt in use; another folder must
    // hold both catalogues under Qt's own file names.
    g_texts = std::make_unique<PortugueseTexts>(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                                                 : folder);
    // Needs an existing application object. Qt asks the translator installed last first, so one
    // installed after this takes precedence over these texts.
    QCoreApplication::installTranslator(g_texts.get());
    return g_texts->hasEuropean();
}

} // namespace zz
