#pragma once
#include "core/TextosPrincipal.h"
#include "ui/JanelaPrincipalBase.h"
// TFrmPrincipal: the back office's main window. Menu, speed bar, status bars
// and logo; the session in the hidden edits EditCodUSU, EditNomeUSU and
// EditCoEmpresa; every screen of the back office is opened from here.
//
// Screens are reached through the screen registry (ui/RegistroTelas.h): a
// menu item or speed button whose screen is not registered is shown
// disabled; once registered it opens with the pattern its own entry declares
// (refresh first, CONTACESSO, button grant, till check, permission check,
// kept/new/freed instance).
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAction;
class Transaction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QShortcut;
class QToolBar;
class QToolButton;
enum class ChecagemCaixa;


class TFrmPrincipal : public TJanelaPrincipalBase {
    Q_OBJECT
public:
    // How an item opens its screen.
    enum class Modo {
        Permissao,         // P: kept instance, AbreTelaComPermissao
        PermissaoNova,     // P, new: a fresh instance at every opening
        PermissaoLiberada, // P, freed: freed after it closes
        Modal,             // M: kept instance, shown modally without a grant check
    };

    explicit TFrmPrincipal(QWidget *parent = nullptr);
    ~TFrmPrincipal() override;

    static inline const QString Titulo =
        QStringLiteral("SISTEMA DE RETAGUARDA: VENDRAL VERSÃO TX7          Resolução de Video_: 1024 por 768   ");
    static constexpr int CodigoTela = 2;

    static bool telaRegistrada(const QString &classe);

    // The instance of a screen (created when missing; null when the class is
    // not registered).
    QWidget *tela(const QString &classe);

    QLabel *LBMensagemlimpezaCadastro = nullptr;
    QPlainTextEdit *MemoMenuItem = nullptr;
    QPushButton *BtnConsulta = nullptr;
    QToolBar *SpeedBar = nullptr;

    // The sale document found by "Consultar Vendas por Controle".
    QVariant IBTOrcamentoCODORCAMENTO;

    // One item per ESPECIE_CONTA row under "Financeiro > Contas a Pagar" and
    // "Contas a Receber". Throws DbError when the kinds cannot be read.
    void MontaMenuEspecieConta() override;
    // The click of such an item: the kind is found by its description.
    void EspecieContaMenuClick(const QString &descricao);

    // Refresh step; shows the error and returns false when it fails.
    bool Atualiza();
    // CONTACESSO of the session user; shows the refusal.
    bool VerificaAcessoUsuario();

    // Utilitários > Indexar: empties AUXILIOVENDA, AUXILIO and COMISSAO after
    // a confirmation. Returns true when they were emptied.
    bool Indexar();
    // The deletion itself, inside the caller's transaction; `mostraProgresso`
    // drives the bar and label. Throws DbError.
    void ExcluiTabelasTemporarias(Transaction &tx, bool mostraProgresso);
    static QString perguntaExclusaoTemporarias();
    // The question of "Backup": what "Sim" and "Não" do, both going on to the backup.
    static QString perguntaExclusaoAntesDoBackup();

    // Utilitários > Troca de Usuário (F11).
    void TrocaUsuario();

    // "Sair" of the speed bar: asks, then ends the program.
    void BtnSairClick();
    // Ends the program (closes the main window without asking).
    void encerra() override;
    bool encerrado() const { return m_encerrado; }

    // Shift+F8 "Consultar Vendas por Controle".
    void ConsultarVendasPorControle();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Entrada;
    struct Passos;
    void criaControles();
    void criaMenus();
    void criaSpeedBar();
    QAction *adicionaItem(const QStringList &caminho, const QKeySequence &atalho, std::function<void()> acao,
                          const QString &telaNecessaria = QString());
    // `objeto` is enabled while the screen `classe` is registered.
    void dependeDaTela(QObject *objeto, const QString &classe);
    void abre(const Passos &passos);
    bool abreTela(const QString &classe, Modo modo, const std::function<void(QWidget *)> &prepara = {});
    void atualizaDisponibilidade() override;
    void RestaurarBackup();
    void Backup();
    // Utilitários > Retira Acento dos Cadastros para NFE; all rows in one transaction.
    bool RetiraAcentoCadastros();
    void RetornoBoletoBancario();
    void lerConfiguracao();

    QHash<QString, QPointer<QWidget>> m_telas;
    QShortcut *m_consultaVendas = nullptr;
    bool m_mostrada = false;
    bool m_encerrado = false;
};

// The single main window of the back office (null before it is created).
extern TFrmPrincipal *FrmPrincipal;
