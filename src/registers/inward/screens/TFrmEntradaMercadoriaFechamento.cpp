/*
 * Shows the totals of a note in a panel that takes the place of the item grid, reads corrections
 * back, checks them and stores them. The panel's values travel as one Painel: mostraPainel fills
 * the fields and remembers the struct in m_painel, and lePainel starts from that copy and replaces
 * what was retyped. Leaving a correctable field runs this round trip to refresh the sums; leaving
 * the discount field also stores the result and reloads the note. Confirming stores the panel,
 * reopens and locks the note, offers a print preview and moves on to BtnGerarParcClick.
 */
#include "registers/inward/screens/TFrmEntradaMercadoria.h"
#include "registers/inward/screens/TelaEntrada.h"

#include "core/Calculos.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "registers/products/logic/Series.h"
#include "registers/inward/screens/ImpressaoEntrada.h"
#include "reports/RelatorioPreview.h"
#include "registers/products/screens/TFrmItensSerie.h"
#include "registers/inward/screens/TFrmPesquisaNotaEntrada.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "registers/products/screens/TFrmSerie.h"
#include "ui/FormHelpers.h"
#include "ui/ListaConsulta.h"
#include "ui/RegistroTelas.h"
#include "ui/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>

using namespace TelaEntrada;

// The closing panel: the note's totals as typed, checked and corrected
// before "&Gravar F2" closes the note.

void TFrmEntradaMercadoria::montaPainel()
{
    Panel1 = new QGroupBox(QStringLiteral("DADOS DO FECHAMENTO"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *lp = new QVBoxLayout(Panel1);
    auto *titulo = Form::rotulo(QStringLiteral("Calculos dos Impostos"), Panel1);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    lp->addWidget(titulo);
    auto *g = new QGridLayout;
    lp->addLayout(g);
    struct Campo {
        QLineEdit **edit;
        const char *nome;
        const char *rotulo;
        const char *dica;
        bool corrige;
    };
    // Row order sets the position in the grid, and corrige decides whether the field can be typed
    // in. A field made correctable here must also be added to the list in lePainel, or its text is
    // never read back.
    const Campo campos[] = {
        {&DBEdit1, "DBEdit1", "Total dos Produtos",
         "Soma do total dos produtos Lançados, (Liberado para Correção)", true},
        {&DBEdit5, "DBEdit5", "Total do IPI",
         "Valor Total do IPI (imposto sobre Produtos Industrializado), (Liberado para Correção)", true},
        {&DBEdit14, "DBEdit14", "Produtos + IPI", "", false},
        {&DBEdit13, "DBEdit13", "Base de Cálculo ICMS", "Soma dos prudutos tributáveis, (Liberado para Correção) ", true},
        {&DBEdit4, "DBEdit4", "Valor do ICMS", "Valor do ICMS a Recolher, (Liberado para Correção)", true},
        {&DBEdit8, "DBEdit8", "Valor do Frete", "Valor do Frete FOB, (Liberado para Correção) ", true},
        {&DBEdit7, "DBEdit7", "% Frete",
         "Percentual do Frete no total da Nota Fiscal (Liberado para Correção)", true},
        {&DBEdit15, "DBEdit15", "Outras Despesas",
         "Outras Despesas fixada na Nota Fiscal, soma no total da nota, mas não gera ICMS, (não liberado para "
         "correção)",
         false},
        {&DBEdit30, "DBEdit30", "Seguro",
         "(Seguro fixado na Nota Fiscal, soma no total da nota, mas não gera ICMS, (não liberado para correção)",
         false},
        {&DBEdit24, "DBEdit24", "Desconto", "", true},
        {&DBEdit28, "DBEdit28", "Base ICMS Subst.", "Base de Calculo Icms Substituição Tributária", true},
        {&DBEdit29, "DBEdit29", "Valor ICMS Subst.", "Valor do ICMS  Substituição Tributária", true},
        {&DBEdit16, "DBEdit16", "Total da Nota", "", false},
    };
    int i = 0;
    for (const Campo &c : campos) {
        // The edit is handed to the form through the pointer to its member, so the later methods
        // can use DBEdit1 and the others directly.
        QLineEdit *e = Form::edit(QString::fromLatin1(c.nome), Panel1);
        *c.edit = e;
        e->setProperty("Rotulo", QString::fromUtf8(c.rotulo)); // what a refusal names
        if (*c.dica)
            e->setToolTip(QString::fromUtf8(c.dica));
        // Locked fields take no focus either, so Tab passes over them, and they get the window
        // colour to look different from the ones open to correction.
        e->setReadOnly(!c.corrige);
        if (!c.corrige) {
            e->setFocusPolicy(Qt::NoFocus);
            e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
        }
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(110);
        // Three label and field pairs per row: the fifth entry (i = 4) gets row 1, with its label
        // in column 2 and its field in column 3.
        const int linha = i / 3, col = (i % 3) * 2;
        g->addWidget(Form::rotulo(QString::fromUtf8(c.rotulo), Panel1), linha, col);
        g->addWidget(e, linha, col + 1);
        // DBEdit24 is left out because it has its own handler below, which already reads and shows
        // the panel; with both connected, a bad value would be reported twice.
        if (c.corrige && e != DBEdit24)
            connect(e, &QLineEdit::editingFinished, this, [this] { totaisPainel(); });
        ++i;
    }
    connect(DBEdit24, &QLineEdit::editingFinished, this, [this] { descontoSaiu(); });
    BitBtn4 = Form::botao(QStringLiteral("BitBtn4"), QStringLiteral("Con&firmar Dados "), 0, Panel1);
    BitBtn9 = Form::botao(QStringLiteral("BitBtn9"), QStringLiteral("&Retorna para Editar Nota"), 0, Panel1);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
    auto *lb = new QHBoxLayout;
    lb->addStretch(1);
    lb->addWidget(BitBtn4);
    lb->addWidget(BitBtn9);
    lp->addLayout(lb);
    lp->addStretch(1);
    Panel1->hide();
}

void TFrmEntradaMercadoria::mostraPainel(const FechamentoEntrada::Painel &p)
{
    // Keeps the unrounded values and those that have no field of their own, such as
    // transportadora, for the next lePainel.
    m_painel = p;
    const std::pair<QLineEdit *, double> valores[] = {
        {DBEdit1, p.valorInicial}, {DBEdit5, p.totalIpi},        {DBEdit14, p.valorEntrada},
        {DBEdit13, p.baseIcms},    {DBEdit4, p.totalIcms},       {DBEdit8, p.valorFrete},
        {DBEdit7, p.porcenFrete},  {DBEdit15, p.despesas},       {DBEdit30, p.seguro},
        {DBEdit24, p.desconto},    {DBEdit28, p.baseSubstituicao}, {DBEdit29, p.icmsSubstituicao}};
    for (const auto &[e, v] : valores)
        e->setText(dinheiro(v));
    // The note's total is worked out afresh from the values being shown, so DBEdit16 follows each
    // correction. The ICMS substitution amount goes into the calculation as valTroco.
    Calculos::TotaisEntrada t;
    t.valorInicial = p.valorInicial;
    t.seguro = p.seguro;
    t.totalIpi = p.totalIpi;
    t.valTroco = p.icmsSubstituicao;
    t.desconto = p.desconto;
    t.despesas = p.despesas;
    t.valorFrete = p.valorFrete;
    t.transportadora = p.transportadora;
    DBEdit16->setText(dinheiro(Calculos::ValorTotalEntrada(t)));
    GrdItens->hide();
    Panel1->show();
}

void TFrmEntradaMercadoria::escondePainel()
{
    Panel1->hide();
    GrdItens->show();
}

// The panel as typed; nothing (with the message shown) when a value is not a
// number, is negative or passes its column's limit.
std::optional<FechamentoEntrada::Painel> TFrmEntradaMercadoria::lePainel()
{
    // Starting from the last panel shown carries over whatever the fields below don't cover.
    FechamentoEntrada::Painel p = m_painel;
    const std::pair<QLineEdit *, double *> campos[] = {
        {DBEdit1, &p.valorInicial}, {DBEdit5, &p.totalIpi},   {DBEdit13, &p.baseIcms},
        {DBEdit4, &p.totalIcms},    {DBEdit8, &p.valorFrete}, {DBEdit7, &p.porcenFrete},
        {DBEdit24, &p.desconto},    {DBEdit28, &p.baseSubstituicao}, {DBEdit29, &p.icmsSubstituicao}};
    // Only text that differs from what mostraPainel wrote is parsed. A value of 10.126 shown
    // rounded as 10.13 therefore stays 10.126 until someone retypes it, and repeated reads add no
    // rounding error.
    for (const auto &[e, v] : campos) {
        if (e->text() == dinheiro(*v))
            continue; // as shown: the value unrounded
        const Resultado<double> lido = EntradaMercadoria::LeValor(e->text(), e->property("Rotulo").toString());
        if (!lido) {
            Dialogs::warning(lido.recusa().mensagem, QString(), this);
            e->setFocus();
            return std::nullopt;
        }
        *v = *lido;
    }
    // DBEdit14 is never read, so its value is rebuilt from its two parts: products of 100 and IPI
    // of 10 give 110. This comes before ConferePainel so that the check sees the corrected sum.
    p.valorEntrada = p.valorInicial + p.totalIpi;
    if (const Resultado<> r = FechamentoEntrada::ConferePainel(p); !r) {
        Tela::mostra(r.recusa(), this);
        return std::nullopt;
    }
    return p;
}

// Products + IPI and the note's total follow what was corrected.
void TFrmEntradaMercadoria::totaisPainel()
{
    // On a refusal the fields keep what was typed and m_painel stays at the last good values.
    if (const auto p = lePainel())
        mostraPainel(*p);
}

void TFrmEntradaMercadoria::descontoSaiu()
{
    // editingFinished also fires when the field loses focus because the panel is being hidden or a
    // message box opens. The visibility test covers the first case and the flag the second, so
    // storing doesn't start again inside itself.
    if (!Panel1->isVisible() || m_saindoDesconto)
        return;
    m_saindoDesconto = true;
    // Lowers the flag on every way out, the early returns included.
    const auto fim = qScopeGuard([this] { m_saindoDesconto = false; });
    std::optional<FechamentoEntrada::Painel> p = lePainel();
    if (!p)
        return;
    // With no discount there is nothing to apply or store; the panel is just shown again with its
    // new sums.
    if (!(p->desconto > 0)) {
        mostraPainel(*p);
        return;
    }
    // Changes p in place, so the values stored and shown afterwards are the ones with the discount
    // applied.
    FechamentoEntrada::AplicaDesconto(*p);
    if (!gravaPainel(codEntrada(), *p))
        return;
    // Reopening the note hides the panel, so mostraPainel has to come after it.
    abreNota(codEntrada()); // the screen's note as stored
    mostraPainel(*p);
}

// Stores the panel; a refusal or a failure is shown and nothing is stored.
bool TFrmEntradaMercadoria::gravaPainel(int cod, const FechamentoEntrada::Painel &p)
{
    Resultado<> gravado;
    // Two kinds of failure are kept apart: executa returns false for an error raised inside the
    // lambda, while a refusal by GravaPainel lands in gravado, skips the commit and is shown by
    // confere.
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        gravado = FechamentoEntrada::GravaPainel(tx, cod, p);
        if (gravado)
            tx.commit();
    }))
        return false;
    return Tela::confere(gravado, this);
}

void TFrmEntradaMercadoria::BitBtn4Click()
{
    const int cod = codEntrada();
    if (cod == 0)
        return;
    // The fields are read again instead of relying on m_painel, so what is stored matches the text
    // on the screen.
    const std::optional<FechamentoEntrada::Painel> p = lePainel();
    if (!p)
        return;
    if (!gravaPainel(cod, *p))
        return;
    abreNota(cod); // hides the panel, shows what is stored
    bloqueia();
    // The preview's result is ignored on purpose of flow: the panel is stored by now, and a failed
    // print must not keep BtnGerarParcClick from running.
    if (Dialogs::ask(QStringLiteral("Deseja Visualizar Documento?"), QStringLiteral("Impressão..."), true, this)) {
        Tela::executa(this, [&] {
            RelatorioPreview::mostra(ImpressaoEntrada::definicao(DM->IBDatabase1(), cod), {}, this);
        });
    }
    BtnGerarParcClick();
}

void TFrmEntradaMercadoria::BitBtn9Click()
{
    // Brings the item grid back before editing starts. Corrections typed in the panel are not
    // stored on this path, apart from a discount already stored when its field was left.
    escondePainel();
    BtnEditarClick();
}
