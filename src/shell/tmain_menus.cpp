/*
 * Builds the main window's menu bar and tool bar. Every entry is stored in m_actions, and named,
 * under a path: its menu captions joined by slashes, or "tool/" plus the caption for tool buttons.
 * A click looks up the opener registered for that path at that moment, so openers can be set after
 * the menus exist, and an entry without one does nothing. Top-level menus and tool buttons built
 * as guarded are collected in m_guardedMenus and m_guardedTools. Only the Ajuda menu and the
 * Dashboard and Sair buttons are left out.
 */
#include "shell/tmain.h"

#include <QAction>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace nuvo {

QAction* Tmain::addEntry(QMenu* menu, const QString& path, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(path);
    m_actions.insert(path, action);
    // The path is captured by value, and the opener is looked up anew on each click.
    connect(action, &QAction::triggered, this, [this, path] {
        // The opener is copied before being called, so it stays alive even if it replaces or
        // removes its own entry in m_openers.
        if (const auto opener = m_openers.value(path))
            opener();
    });
    return action;
}

void Tmain::buildMenus() {
    QMenuBar* bar = menuBar();
    // Only top-level menus are recorded; submenus such as Autoria are not listed themselves.
    const auto menu = [&](const QString& caption, bool guarded) {
        QMenu* m = bar->addMenu(caption);
        if (guarded)
            m_guardedMenus << m;
        return m;
    };

    QMenu* arquivo = menu(QStringLiteral("Arquivo"), true);
    // fromUtf8 keeps the accented captions intact. The caption doubles as the last part of the
    // path, e.g. "Arquivo/Parâmetros".
    for (const char* entry : {"Biblioteca", "Parâmetros", "Feriados", "Controle Pix",
                              "Alterar minha senha", "Operadores/Usuários"})
        addEntry(arquivo, QStringLiteral("Arquivo/") + QString::fromUtf8(entry),
                 QString::fromUtf8(entry));
    arquivo->addSeparator();
    // Sair has no built-in action: it does nothing until an opener is set for "Arquivo/Sair".
    addEntry(arquivo, QStringLiteral("Arquivo/Sair"), QStringLiteral("Sair"));

    QMenu* cadastros = menu(QStringLiteral("Cadastros"), true);
    // Submenu entries carry three-part paths, such as "Cadastros/Autoria/Autor".
    QMenu* autoria = cadastros->addMenu(QStringLiteral("Autoria"));
    addEntry(autoria, QStringLiteral("Cadastros/Autoria/Autor"), QStringLiteral("Autor"));
    addEntry(autoria, QStringLiteral("Cadastros/Autoria/Tipo Autor"), QStringLiteral("Tipo Autor"));
    QMenu* resp = cadastros->addMenu(QStringLiteral("Responsabilidade"));
    addEntry(resp, QStringLiteral("Cadastros/Responsabilidade/Responsáveis"),
             QStringLiteral("Responsáveis"));
    addEntry(resp, QStringLiteral("Cadastros/Responsabilidade/Tipo Resp."),
             QStringLiteral("Tipo Resp."));
    for (const char* entry :
         {"Tipo de Material", "Assunto", "Editora", "Idioma", "Local Edição", "Origem",
          "Localização", "Coleção", "Classificação / Area", "Título / Exemplar"})
        addEntry(cadastros, QStringLiteral("Cadastros/") + QString::fromUtf8(entry),
                 QString::fromUtf8(entry));

    QMenu* usuarios = menu(QStringLiteral("Usuários"), true);
    QMenu* alunos = usuarios->addMenu(QStringLiteral("Alunos"));
    addEntry(alunos, QStringLiteral("Usuários/Alunos/Cadastro"), QStringLiteral("Cadastro"));
    addEntry(alunos, QStringLiteral("Usuários/Alunos/Matrículas"), QStringLiteral("Matrículas"));
    addEntry(usuarios, QStringLiteral("Usuários/Professores"), QStringLiteral("Professores"));
    addEntry(usuarios, QStringLiteral("Usuários/Funcionários"), QStringLiteral("Funcionários"));

    QMenu* relatorios = menu(QStringLiteral("Relatórios"), true);
    for (const char* entry : {"Etiquetas", "Listagem do Acervo", "Estatística",
                              "Novidades (últimas aquisições)", "Gerador de Relatórios"})
        addEntry(relatorios, QStringLiteral("Relatórios/") + QString::fromUtf8(entry),
                 QString::fromUtf8(entry));

    QMenu* utilitarios = menu(QStringLiteral("Utilitários"), true);
    for (const char* entry : {"Reservas", "SQL Plus", "Importar Alunos", "Ajuste Tabelas",
                              "Configuração Mini Impressora"})
        addEntry(utilitarios, QStringLiteral("Utilitários/") + QString::fromUtf8(entry),
                 QString::fromUtf8(entry));

    QMenu* ajuda = menu(QStringLiteral("Ajuda"), false);
    addEntry(ajuda, QStringLiteral("Ajuda/Sobre"), QStringLiteral("Sobre"));
}

void Tmain::buildToolBar() {
    QToolBar* tools = addToolBar(QStringLiteral("Ferramentas"));
    tools->setObjectName(QStringLiteral("ferramentas"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools->setIconSize(QSize(32, 32));
    // Tool buttons repeat addEntry's registration and click lookup with the "tool/" prefix. So
    // "tool/Estatística" and "Relatórios/Estatística" are separate entries with separate openers.
    const auto tool = [&](const QString& caption, bool guarded, QStyle::StandardPixmap icon) {
        QAction* action = tools->addAction(style()->standardIcon(icon), caption);
        const QString path = QStringLiteral("tool/") + caption;
        action->setObjectName(path);
        m_actions.insert(path, action);
        if (guarded)
            m_guardedTools << action;
        connect(action, &QAction::triggered, this, [this, path] {
            if (const auto opener = m_openers.value(path))
                opener();
        });
    };
    tool(QStringLiteral("Autor"), true, QStyle::SP_FileDialogContentsView);
    tool(QStringLiteral("Editora"), true, QStyle::SP_DirHomeIcon);
    tool(QStringLiteral("Títulos"), true, QStyle::SP_FileDialogDetailedView);
    tools->addSeparator();
    tool(QStringLiteral("Empréstimo"), true, QStyle::SP_ArrowRight);
    tools->addSeparator();
    tool(QStringLiteral("Estatística"), true, QStyle::SP_FileDialogInfoView);
    tool(QStringLiteral("Dashboard"), false, QStyle::SP_ComputerIcon);
    tool(QStringLiteral("Relatórios"), true, QStyle::SP_FileIcon);
    tool(QStringLiteral("Inventário"), true, QStyle::SP_DriveHDIcon);
    tools->addSeparator();
    tool(QStringLiteral("Sair"), false, QStyle::SP_DialogCloseButton);
}

} // namespace nuvo
