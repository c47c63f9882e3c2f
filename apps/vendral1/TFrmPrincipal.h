#pragma once
// The till's main window: a frame of menus and toolbar buttons from which
// the cashier opens the sale screen, the cash manager, the registers and the
// fiscal menu. It keeps the session (hidden edits written by the login), the
// status bars, the logo, a wait banner, the printer-status panel and the
// hidden buttons that other screens click as procedures.
//
// Stored disabled: only a login enables it. Items whose screen (or fiscal
// step) the till does not have yet are shown disabled; they enable once the
// screen is registered (ui/program/RegistroTelas.h) or the step installed
// (pos/sale/logic/EstadoPdv.h).
#include "ui/program/JanelaPrincipalBase.h"

#include <QLabel>
#include <QList>
#include <QPointer>

class QAction;
class QPushButton;
class QToolBar;

namespace Pdv {

class TFrmPrincipal : public TJanelaPrincipalBase {
    Q_OBJECT
public:
    explicit TFrmPrincipal(QWidget *parent = nullptr);
    ~TFrmPrincipal() override;

    static inline const QString Titulo =
        QStringLiteral("VENDRAL  -   Versão: ZEPH7 - PAF, ECF, TEF - PAF (Programa Aplicativo Fiscal)"
                       "                    Resolução Video_: 1024 por 768");
    static constexpr int CodigoTela = 2;
    static inline const QString TextoAguarde = QStringLiteral("AGUARDE:  Configurando Impressora Fiscal  !!!");
    static inline const QString TextoCreditos =
        QStringLiteral("VENDRAL - Ponto de Venda PAF-ECF para o Comércio   ");

    QPushButton *BtnMsn_Configuracao = nullptr;
    QWidget *GroupBox1 = nullptr;
    QPushButton *BtnConsulta = nullptr;
    QPushButton *Btn_Verifica_GT_Serie = nullptr;
    QPushButton *BTNSINTEGRA = nullptr;
    QPushButton *BTN_DARAUMA_SINTEGRA = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QToolBar *ToolBar1 = nullptr;

    // JanelaPrincipal: what the login writes and calls (the till has no
    // account-kind menus).
    void MontaMenuEspecieConta() override {}
    void entrou(const QString &codUsuario, const QString &nomeUsuario, const QString &codEmpresa,
                const QString &textoEmpresa) override;

    // "PDV (Vendas)" and F2: the fiscal gate, then today's till of the
    // session company must be open and not closed; the sale screen opens
    // under the screen permission and is freed when it closes.
    void BtnRelAberatasClick();
    // "SAIR SISTEMA VENDRAL" and the top-level "Sair": asks, refreshes the
    // electronic files and ends the program (without the close handler).
    void BtnSairClick();
    // Utilitários > Troca de Usuário (F11): a new login form.
    void TrocaUsuario();

    // The wait banner with `texto`, repainted at once; an empty text hides it.
    // While another window of the till covers this one (the cash manager and
    // its entry form at the closing), the banner is shown over them too, at
    // the top of the screen.
    void mostraAguarde(const QString &texto);
    // That banner over the other windows, while it shows (else null).
    QLabel *aguardeSobreJanelas() const;

protected:
    // The first showing: the fiscal printer taken as the parameters name it.
    void aoMostrarPrimeiraVez() override;
    // Ctrl+Z and encerra() close through here: the printer is let go.
    void closeEvent(QCloseEvent *event) override;
    // Each activation turns StatusBar2's program line by one character and,
    // after the login, cancels a card transaction the manager approved and
    // the till never confirmed.
    void changeEvent(QEvent *event) override;

private:
    QPointer<QLabel> m_aguardeSobre;
    void criaControles();
    void criaMenus();
    void poeMnemonicos(const QList<QAction *> &acoes);
    void criaToolBar();
    void atualizaDisponibilidade() override;
    // Opens the registered screen `classe` through the screen permission;
    // `liberar` frees it when it closes.
    bool abreTela(const QString &classe, bool liberar);
    void BtnEstoqueClick(int tag);
    void GerenciadordoCaixa1Click();
    void SpeedButton7Click();
    void abreMenuFiscal(bool liberar);
    void mostraConfiguraImpressora(const QString &codUsuario);

    QAction *m_configuraImpressora = nullptr;
    bool m_contaAcesso = false;
    bool m_verificandoTef = false;
    bool m_semFechamento = false;
};

} // namespace Pdv
