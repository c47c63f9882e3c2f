#pragma once
#include "core/TextosPrincipal.h"
#include "ui/program/JanelaPrincipalBase.h"
// TFrmPrincipal: the back office's main window. Menu, speed bar, status bars
// and logo; the session in the hidden edits EditCodUSU, EditNomeUSU and
// EditCoEmpresa; every screen of the back office is opened from here.
//
// Screens are reached through the screen registry (ui/program/RegistroTelas.h): a
// menu item or speed button whose screen is not registered is shown
// disabled; once registered it opens with the pattern its own entry declares
// (refresh first, CONTACESSO, button grant, till check, permission check,
// kept/new/freed instance).
#include <QStringList>
#include <QVariant>
#include <functional>

class QAction;
class Transaction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QShortcut;
class QToolBar;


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

    // Shift+F8 "Consultar Vendas por Controle".
    void ConsultarVendasPorControle();

protected:
    // The first showing: the progress bar hidden.
    void aoMostrarPrimeiraVez() override;

private:
    struct Entrada;
    struct Passos;
    void criaControles();
    void criaMenus();
    void criaSpeedBar();
    QAction *adicionaItem(const QStringList &caminho, const QKeySequence &atalho, std::function<void()> acao,
                          const QString &telaNecessaria = QString());
    void abre(const Passos &passos);
    bool abreTela(const QString &classe, Modo modo, const std::function<void(QWidget *)> &prepara = {});
    void atualizaDisponibilidade() override;
    void RestaurarBackup();
    void Backup();
    // Utilitários > Retira Acento dos Cadastros para NFE; all rows in one transaction.
    bool RetiraAcentoCadastros();
    void RetornoBoletoBancario();

    QShortcut *m_consultaVendas = nullptr;
};

// The single main window of the back office (null before it is created).
extern TFrmPrincipal *FrmPrincipal;
