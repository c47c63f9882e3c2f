/*
 * Builds the closing panel's fields from one table and carries a Painel from the screen to the
 * database. mostra keeps the panel it shows in m_painel, and le lays the typed corrections over a
 * copy of it, so mostra has to run before le has real figures to start from. Leaving a corrected
 * field goes through le and back to mostra; the discount and the confirm button go through le to
 * grava, and a signal tells the owner once the transaction has succeeded.
 */
#include "inward/screens/PainelFechamentoEntrada.h"
#include "inward/screens/TelaEntrada.h"

#include "core/Calculos.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

PainelFechamentoEntrada::PainelFechamentoEntrada(std::function<int()> nota, QWidget *parent)
    : QGroupBox(parent), m_nota(std::move(nota))
{
    setTitle(QStringLiteral("DADOS DO FECHAMENTO"));
    setObjectName(QStringLiteral("Panel1"));
    auto *lp = new QVBoxLayout(this);
    auto *titulo = Form::rotulo(QStringLiteral("Calculos dos Impostos"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    lp->addWidget(titulo);
    auto *g = new QGridLayout;
    lp->addLayout(g);
    // One row per field. edit is the address of the member pointer, so the loop both creates the
    // widget and fills in the public member; corrige decides between a checked, editable amount
    // and a read-only one.
    struct Campo {
        QLineEdit **edit;
        const char *nome;
        const char *rotulo;
        const char *dica;
        bool corrige;
    };
    // The order here is the order on screen, so moving a row moves its field in the grid.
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
        QLineEdit *e = Form::edit(QString::fromLatin1(c.nome), this);
        *c.edit = e;
        e->setProperty("Rotulo", QString::fromUtf8(c.rotulo)); // what a refusal names
        if (*c.dica)
            e->setToolTip(QString::fromUtf8(c.dica));
        e->setReadOnly(!c.corrige);
        // What may be corrected is a checked amount: a text that is not one
        // is refused where it was typed (Enter and Tab alike, one message,
        // the focus kept) and never reaches the panel's totals.
        if (c.corrige)
            CampoNumerico::instala(e, Numero::valor(e->property("Rotulo").toString()));
        else {
            // Read-only alone would still let Tab stop here; without focus the user walks only the
            // fields that can be corrected.
            e->setFocusPolicy(Qt::NoFocus);
            e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
        }
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(110);
        // Three fields to a row, each taking a label column and an edit column: DBEdit4 has i = 4,
        // so row 1, label in column 2, edit in column 3.
        const int linha = i / 3, col = (i % 3) * 2;
        g->addWidget(Form::rotulo(QString::fromUtf8(c.rotulo), this), linha, col);
        g->addWidget(e, linha, col + 1);
        if (c.corrige && e != DBEdit24)
            connect(e, &QLineEdit::editingFinished, this, [this] { totais(); });
        ++i;
    }
    // The discount has a handler of its own because leaving it stores the panel, while the other
    // fields only refresh the totals.
    connect(DBEdit24, &QLineEdit::editingFinished, this, [this] { descontoSaiu(); });
    BitBtn4 = Form::botao(QStringLiteral("BitBtn4"), QStringLiteral("Con&firmar Dados "), 0, this);
    BitBtn9 = Form::botao(QStringLiteral("BitBtn9"), QStringLiteral("&Retorna para Editar Nota"), 0, this);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { confirma(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { emit retornar(); });
    auto *lb = new QHBoxLayout;
    lb->addStretch(1);
    lb->addWidget(BitBtn4);
    lb->addWidget(BitBtn9);
    lp->addLayout(lb);
    lp->addStretch(1);
}

// Replaces m_painel as well as the texts, so the next le compares against these values. setText
// does not emit editingFinished, so showing a panel from totais does not call totais again.
void PainelFechamentoEntrada::mostra(const FechamentoEntrada::Painel &p)
{
    m_painel = p;
    const std::pair<QLineEdit *, double> valores[] = {
        {DBEdit1, p.valorInicial}, {DBEdit5, p.totalIpi},        {DBEdit14, p.valorEntrada},
        {DBEdit13, p.baseIcms},    {DBEdit4, p.totalIcms},       {DBEdit8, p.valorFrete},
        {DBEdit7, p.porcenFrete},  {DBEdit15, p.despesas},       {DBEdit30, p.seguro},
        {DBEdit24, p.desconto},    {DBEdit28, p.baseSubstituicao}, {DBEdit29, p.valTroco}};
    for (const auto &[e, v] : valores)
        e->setText(TelaEntrada::dinheiro(v));
    // The note's total is worked out from the panel at each showing; le does not read it back.
    DBEdit16->setText(TelaEntrada::dinheiro(Calculos::ValorTotalEntrada(p)));
}

std::optional<FechamentoEntrada::Painel> PainelFechamentoEntrada::le()
{
    // Values that le does not read from an edit, such as despesas and seguro, pass through from
    // m_painel unchanged.
    FechamentoEntrada::Painel p = m_painel;
    const std::pair<QLineEdit *, double *> campos[] = {
        {DBEdit1, &p.valorInicial}, {DBEdit5, &p.totalIpi},   {DBEdit13, &p.baseIcms},
        {DBEdit4, &p.totalIcms},    {DBEdit8, &p.valorFrete}, {DBEdit7, &p.porcenFrete},
        {DBEdit24, &p.desconto},    {DBEdit28, &p.baseSubstituicao}, {DBEdit29, &p.valTroco}};
    for (const auto &[e, v] : campos) {
        // v points into the copy, which still holds the m_painel value here. If 12.3456 is shown
        // shortened and left alone, 12.3456 is kept instead of the shorter text.
        if (e->text() == TelaEntrada::dinheiro(*v))
            continue; // as shown: the value unrounded
        if (!CampoNumerico::confere(e))
            return std::nullopt;
        *v = CampoNumerico::valor(e).value_or(0.0);
    }
    // Derived from the two amounts just read, not from DBEdit14: 100.00 of products and 10.00 of
    // IPI give 110.00. It comes before ConferePainel so that the check sees the new sum.
    p.valorEntrada = p.valorInicial + p.totalIpi;
    if (const Resultado<> r = FechamentoEntrada::ConferePainel(p); !r) {
        Tela::mostra(r.recusa(), this);
        return std::nullopt;
    }
    return p;
}

// Products + IPI and the note's total follow what was corrected.
void PainelFechamentoEntrada::totais()
{
    // When le refuses, m_painel and the typed texts stay as they were.
    if (const auto p = le())
        mostra(*p);
}


void PainelFechamentoEntrada::descontoSaiu()
{
    // editingFinished also comes from losing focus, which hiding the panel or opening a message
    // can cause; the flag stops a second run while the first is still busy.
    if (!isVisible() || m_saindoDesconto)
        return;
    m_saindoDesconto = true;
    // Clears the flag on each way out, including the early returns below.
    const auto fim = qScopeGuard([this] { m_saindoDesconto = false; });
    std::optional<FechamentoEntrada::Painel> p = le();
    if (!p)
        return;
    // Without a discount the totals are only refreshed and nothing is stored. The negated test
    // sends a NaN this way too.
    if (!(p->desconto > 0)) {
        mostra(*p);
        return;
    }
    // Works on the local copy, so if grava fails m_painel still holds the panel last shown.
    FechamentoEntrada::AplicaDesconto(*p);
    if (grava(m_nota(), *p))
        emit descontoGravado(*p);
}

bool PainelFechamentoEntrada::grava(int cod, const FechamentoEntrada::Painel &p)
{
    // Declared outside the lambda so that a refusal outlives the transaction.
    Resultado<> gravado;
    if (!Tela::executa(this, [&] {
        // The transaction lives only inside the lambda and is committed only when GravaPainel
        // accepts the panel.
        Transaction tx(DM->IBDatabase1());
        gravado = FechamentoEntrada::GravaPainel(tx, cod, p);
        if (gravado)
            tx.commit();
    }))
        return false;
    // Reached when nothing failed in executa; a refusal is shown here, after the transaction has
    // ended, so an open message does not hold it.
    return Tela::confere(gravado, this);
}

void PainelFechamentoEntrada::confirma()
{
    // Read once, so the note stored and the note named in the signal are the same.
    const int cod = m_nota();
    if (cod == 0)
        return;
    // Stores the discount as typed without calling AplicaDesconto; that happens only in
    // descontoSaiu.
    const std::optional<FechamentoEntrada::Painel> p = le();
    if (p && grava(cod, *p))
        emit confirmado(cod);
}
