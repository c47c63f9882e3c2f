/*
 * Builds the receipt screen over the common register form and connects its fields, calendar,
 * client search and printing. Leaving the amount writes its words, and m_centavosExtenso remembers
 * which amount they were written for, so that saving rewrites them only when the amount has
 * changed. The calendar and the client search both call editaAtual before they touch the record.
 * Printing gathers the widgets' contents and the record's date, lets Recibos::TextosImpressao
 * choose the texts, and lays them out from top to bottom in recibo().
 */
#include "sales/receipts/screens/TFrmRecibo.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/RotinasRegistro.h"
#include "core/Transaction.h"
#include "reports/RelatorioPreview.h"
#include "sales/receipts/logic/Recibos.h"
#include "registers/clients/screens/PesquisaCliente.h"
#include "ui/Tela.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFrmRecibo::TFrmRecibo(QWidget *parent)
    : TFrmCadastroBase({.tabela = QStringLiteral("RECIBO"),
                        .chave = QStringLiteral("R_CODIGO"),
                        .tela = 27,
                        .titulo = QStringLiteral("C a d a s t r o   d e  R e c i b o "),
                        .teclas = Teclas::F2F3F6,
                        .rotuloLocalizar = QStringLiteral("L&ocalizar F3")},
                       parent)
{
    setObjectName(QStringLiteral("FrmRecibo"));
    BtnNovo->setText(QStringLiteral("&Novo F6"));
    BtnGravar->setText(QStringLiteral("&Gravar F2"));

    auto *conteudo = new QWidget(this);
    conteudo->setObjectName(QStringLiteral("PnlRecibo"));

    // The shop that receives: the session company's name lines.
    auto *recebedor = new QGroupBox(QStringLiteral("Recebedor"), conteudo);
    recebedor->setObjectName(QStringLiteral("GrpRecebedor"));
    auto *linhasEmpresa = new QVBoxLayout(recebedor);
    // Addresses of the members, so the loop can create each label and store it in its own pointer.
    QLabel **nomes[] = {&NOME1, &NOME2, &NOME3, &NOME4, &NOME5};
    for (int i = 0; i < 5; ++i) {
        *nomes[i] = Form::rotulo(QString(), recebedor, QStringLiteral("NOME%1").arg(i + 1));
        if (i == 0) {
            QFont f = (*nomes[i])->font();
            f.setBold(true);
            (*nomes[i])->setFont(f);
        }
        linhasEmpresa->addWidget(*nomes[i]);
    }

    auto *campos = new QWidget(conteudo);
    campos->setObjectName(QStringLiteral("PnlCampos"));
    Form::Campos g(campos, 2);
    // campo and campoMemo place their controls through g, so this comes before the first of them.
    usaCampos(&g);
    // The casts here and below are unchecked: a field changed to another kind of control needs its
    // member type and cast changed with it.
    DBEdit1 = static_cast<QLineEdit *>(campo("R_CODIGO", "DBEdit1", "Número").somenteLeitura().amarelo().largura(8).controle());
    DBEdit2 = static_cast<QLineEdit *>(campo("R_VALOR", "DBEdit2", "Valor").decimais(2).largura(14).foco().controle());
    g.grade()->setColumnStretch(3, 1);
    auto memo = [&](const char *coluna, const char *nome, const QString &rotulo, int linhas) {
        auto *m = static_cast<QPlainTextEdit *>(campoMemo(QString::fromLatin1(coluna), QString::fromLatin1(nome), rotulo, 2).controle());
        // Fixed height for the wanted number of text lines plus 10 pixels: with a 16 pixel font, 3
        // lines give 58.
        m->setFixedHeight(m->fontMetrics().height() * linhas + 10);
        return m;
    };
    DBMemoRecebemos = memo("R_CLIENTE", "DBMemoRecebemos", QStringLiteral("Recebemos de:"), 3);
    DBMemoValorExtenso = memo("R_VALOR_EXTENSO", "DBMemoValorExtenso", QStringLiteral("A importância de:"), 2);
    DBMemoReferente = memo("R_REFERENTE", "DBMemoReferente", QStringLiteral("Referente a:"), 4);

    MonthCalendar1 = new QCalendarWidget(conteudo);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setToolTip(QStringLiteral("Duplo clique ou Enter: data do recibo"));
    // The calendar is kept out of the field locking so that a date can be picked while browsing;
    // MonthCalendar1DblClick then puts the record in edit.
    Controles::setBloqueavel(MonthCalendar1, false);

    auto *opcoes = new QGroupBox(QStringLiteral("Opções de Impressão"), conteudo);
    opcoes->setObjectName(QStringLiteral("GrpOpcoes"));
    auto *linhasOpcoes = new QVBoxLayout(opcoes);
    auto marca = [&](const char *nome, const QString &texto) {
        auto *c = new QCheckBox(texto, opcoes);
        c->setObjectName(QString::fromLatin1(nome));
        // Starts ticked, in agreement with the defaults of Recibos::Opcoes.
        c->setChecked(true);
        linhasOpcoes->addWidget(c);
        return c;
    };
    ChValor = marca("ChValor", QStringLiteral("Mostrar Valor"));
    ChDadosCliente = marca("ChDadosCliente", QStringLiteral("Dados do Cliente"));
    ChImportanciaRecibo = marca("ChImportanciaRecibo", QStringLiteral("Importancia do Recibo"));
    ChReferencia = marca("ChReferencia", QStringLiteral("Referencia do Recibo"));
    ChData = marca("ChData", QStringLiteral("Data do Recibo"));

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(recebedor);
    esquerda->addWidget(campos);
    esquerda->addStretch(1);
    auto *direita = new QVBoxLayout;
    direita->addWidget(MonthCalendar1);
    direita->addWidget(opcoes);
    direita->addStretch(1);
    auto *corpo = new QHBoxLayout(conteudo);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->addLayout(esquerda, 1);
    corpo->addLayout(direita);

    monta(conteudo);
    DBGrid1->hide(); // one receipt at a time, as it prints
    // Tab order: the fields, the calendar, the options, then the buttons.
    setTabOrder(DBMemoReferente, MonthCalendar1);
    // setTabOrder only places one widget after another, so the chain is built link by link, each
    // call starting from the widget placed before it.
    QWidget *anterior = MonthCalendar1;
    for (QWidget *w : {static_cast<QWidget *>(ChValor), static_cast<QWidget *>(ChDadosCliente),
                       static_cast<QWidget *>(ChImportanciaRecibo), static_cast<QWidget *>(ChReferencia),
                       static_cast<QWidget *>(ChData), static_cast<QWidget *>(BtnPrimeiro)}) {
        setTabOrder(anterior, w);
        anterior = w;
    }

    // Printing takes what the screen shows, also while a receipt is typed.
    disconnect(BtnImprimir, &QPushButton::clicked, this, &TFrmCadastroBase::BtnImprimirClick);
    // The base class's connection has to go first, or one click would run both handlers.
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmRecibo::BtnImprimirClick);
    // Qt emits activated for a double-click and for Enter, so one slot serves both.
    connect(MonthCalendar1, &QCalendarWidget::activated, this, &TFrmRecibo::MonthCalendar1DblClick);
    // Moving to another row refreshes the calendar and the remembered amount.
    connect(&tabela(), &TabelaDados::linhaMudou, this, &TFrmRecibo::mostraLinha);
    resize(900, 560);
}

void TFrmRecibo::showEvent(QShowEvent *event)
{
    TFrmCadastroBase::showEvent(event);
    const QStringList nomes = Relatorio::timbreDaEmpresa();
    QLabel *rotulos[] = {NOME1, NOME2, NOME3, NOME4, NOME5};
    // value(i) gives an empty string past the end of the list, so a company with fewer than five
    // lines leaves the remaining labels blank.
    for (int i = 0; i < 5; ++i)
        rotulos[i]->setText(nomes.value(i));
    // Moves only the calendar's selection; R_DATA changes only after the question in
    // MonthCalendar1DblClick.
    MonthCalendar1->setSelectedDate(Clock::today());
}

void TFrmRecibo::mostraLinha()
{
    // During an edit the remembered amount belongs to the words on screen and the selected day may
    // be the user's choice, so neither is replaced by the record's values.
    if (tabela().emEdicao())
        return;
    const QVariant data = tabela().valor(QStringLiteral("R_DATA"));
    // A row without a date leaves the calendar where it was.
    if (data.toDate().isValid())
        MonthCalendar1->setSelectedDate(data.toDate());
    const QVariant valor = tabela().valor(QStringLiteral("R_VALOR"));
    // Cleared first, so that a row without an amount doesn't inherit the one of the row shown
    // before.
    m_centavosExtenso.reset();
    if (!valor.isNull() && valor.isValid())
        m_centavosExtenso = Dinheiro::doBanco(valor).centavos();
}

bool TFrmRecibo::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only an edit rewrites the words; passing through the field while browsing leaves the stored
    // ones alone. The event still goes on to the base class.
    if (objeto == DBEdit2 && evento->type() == QEvent::FocusOut && tabela().emEdicao())
        DBEdit2Exit();
    return TFrmCadastroBase::eventFilter(objeto, evento);
}

void TFrmRecibo::DBEdit2Exit()
{
    const std::optional<Dinheiro> valor = Recibos::ValorDigitado(DBEdit2->text());
    if (!valor)
        return; // saving says what is wrong with it
    DBMemoValorExtenso->setPlainText(Recibos::Extenso(*valor));
    // Recorded in cents, so the comparison on saving is exact. Words retouched by hand after this
    // survive the save as long as the amount stays the same.
    m_centavosExtenso = valor->centavos();
}

bool TFrmRecibo::editaAtual()
{
    // A receipt already being typed or changed goes on as it is.
    if (tabela().emEdicao())
        return true;
    // The order matters: edita is tried only when there is a row. Its failure ends in the same
    // message as an empty table.
    if (tabela().vazia() || !tabela().edita()) {
        Dialogs::show(Mensagens::TabelaSemRegistro, QString(), this);
        return false;
    }
    LiberaCampos(this);
    return true;
}

bool TFrmRecibo::antesDeGravar()
{
    // Checked on the memo's own text, since a client's full address put there by localiza can pass
    // the limit.
    if (DBMemoRecebemos->toPlainText().size() > Recibos::TamanhoPagador) {
        Dialogs::show(Recibos::MsgPagadorLongo, QString(), this);
        focaControle(DBMemoRecebemos);
        return false;
    }
    // The amount is kept to the cent, and its words follow it: it must be
    // above zero and within what the words can say.
    const QVariant v = tabela().valor(QStringLiteral("R_VALOR"));
    // Three outcomes matter below: a null field gives no amount, a number gives its rounded cents,
    // and a number that can't be held as an amount also gives none.
    const std::optional<Dinheiro> valor = v.isNull() || !v.isValid()
                                              ? std::nullopt
                                              : Dinheiro::deReais(v.toDouble(), Dinheiro::Arredonda::MeioParaLonge);
    // Separates the last two: a field that has a value but yields no amount is reported with the
    // typed text, while an empty one goes on to ConfereValor and its own message.
    if (!valor && !(v.isNull() || !v.isValid())) {
        Dialogs::show(DBEdit2->text() + QStringLiteral(" NÃO é um número válido."), QString(), this);
        focaControle(DBEdit2);
        return false;
    }
    // ConfereValor refuses a missing amount, so from here on valor holds one and can be
    // dereferenced.
    if (!Tela::confere(Recibos::ConfereValor(valor), this)) {
        focaControle(DBEdit2);
        return false;
    }
    // Puts the rounded amount back in the field, so that figures and words agree: 10.126 becomes
    // 10,13.
    DBEdit2->setText(valor->textoSemMilhar());
    // An empty optional differs from every amount, so words are also written when none were
    // recorded. Words made for 1000 cents are replaced if the amount is now 1250.
    if (m_centavosExtenso != valor->centavos()) {
        DBMemoValorExtenso->setPlainText(Recibos::Extenso(*valor));
        m_centavosExtenso = valor->centavos();
    }
    return true;
}

void TFrmRecibo::MonthCalendar1DblClick()
{
    if (!Dialogs::ask(Recibos::PerguntaData, Recibos::TituloPerguntaData, true, this))
        return;
    // The record must be in edit before setValor; without a receipt to edit, the date is dropped
    // after the message.
    if (!editaAtual())
        return;
    tabela().setValor(QStringLiteral("R_DATA"), MonthCalendar1->selectedDate());
}

void TFrmRecibo::localiza()
{
    const std::optional<int> codigo =
        Clientes::pesquisa(Recibos::ChavesPesquisa(), Recibos::ChavePadrao, &Recibos::ConsultaPesquisa,
                        {{QStringLiteral("COD_CLI"), QStringLiteral("Código")},
                         {QStringLiteral("NOME_CLI"), QStringLiteral("Nome")}},
                        QStringLiteral("COD_CLI"));
    // No client was chosen, so the receipt stays untouched.
    if (!codigo)
        return;
    // Declared outside the lambda so the result outlives it. A read that fails ends at executa; a
    // read that finds no row leaves this empty and gets its own message.
    std::optional<Recibos::Cliente> cliente;
    if (!Tela::executa(this, [&] {
        cliente = Recibos::LeCliente(DM->IBDatabase1(), *codigo);
    }))
        return;
    if (!cliente) {
        Dialogs::show(Clientes::MsgNaoEncontrado, QString(), this);
        return;
    }
    // Done only once the client has been read, so an abandoned or failed search never puts the
    // receipt in edit.
    if (!editaAtual())
        return;
    // Replaces the whole payer text, including anything typed there before.
    DBMemoRecebemos->setPlainText(Recibos::TextoPagador(*cliente));
    focaControle(DBMemoRecebemos);
}

Relatorio::Definicao TFrmRecibo::recibo() const
{
    using namespace Relatorio;
    Recibos::Opcoes o;
    o.valor = ChValor->isChecked();
    o.dadosCliente = ChDadosCliente->isChecked();
    o.importancia = ChImportanciaRecibo->isChecked();
    o.referencia = ChReferencia->isChecked();
    o.data = ChData->isChecked();
    Recibos::Conteudo c;
    // Text that isn't an amount leaves this empty, and the value box prints blank.
    c.valor = Recibos::ValorDigitado(DBEdit2->text());
    c.recebemos = DBMemoRecebemos->toPlainText();
    c.extenso = DBMemoValorExtenso->toPlainText();
    c.referente = DBMemoReferente->toPlainText();
    // The table is only read here.
    c.data = const_cast<TFrmRecibo *>(this)->tabela().valor(QStringLiteral("R_DATA")).toDate();
    const Recibos::Textos t = Recibos::TextosImpressao(o, c);

    Relatorio::Definicao d;
    d.titulo = QStringLiteral("Recibo");
    d.papel = QPageSize(QPageSize::Letter);
    d.orientacao = QPageLayout::Portrait;
    d.timbre = false; // the receipt's own letterhead, with the logo
    // A single data row, so the detail band, which holds the entire receipt, is printed once.
    d.dados = Dados::linhas({QStringLiteral("R_CODIGO")}, {{DBEdit1->text()}});
    const double w = d.larguraUtil();
    const QFont f8 = fonte(8), f10 = fonte(10, true), f11 = fonte(11), f16 = fonte(16, true);
    const double h8 = alturaLinha(f8), h10 = alturaLinha(f10), h11 = alturaLinha(f11) + 0.5;
    // A reference into d: what is pushed here is already part of the returned definition.
    auto &e = d.detalhe.elementos;

    // Letterhead: the logo, the company's name lines, page and time.
    double x = 0;
    const QImage logo = logomarcaDaEmpresa();
    if (!logo.isNull()) {
        e.push_back(Elemento::figura(QRectF(0, 0, 35, 25), logo));
        // The logo is 35 wide, so the names start 3 to its right; without a logo they start at the
        // margin.
        x = 38;
    }
    const QStringList nomes = timbreDaEmpresa();
    double y = 0;
    for (int i = 0; i < 5; ++i) {
        const QString nome = nomes.value(i).trimmed();
        if (!nome.isEmpty())
            e.push_back(Elemento::rotulo(QRectF(x, y, w - x - 45, i == 0 ? h10 : h8), nome).comFonte(i == 0 ? f10 : f8));
        // Advances for a blank line too, so the lines below keep their places.
        y += i == 0 ? h10 : h8;
    }
    e.push_back(Elemento::pagina(QRectF(w - 45, 0, 45, h8)).comFonte(f8));
    e.push_back(Elemento::rotulo(QRectF(w - 45, h8, 45, h8),
                                 QStringLiteral("Horário: ") + Clock::now().time().toString(QStringLiteral("HH:mm:ss")),
                                 Qt::AlignRight)
                    .comFonte(f8));
    // Starts below the taller of the names and the logo: names ending at 20 beside a logo of 25
    // put the rule at 29.
    y = std::max(y, logo.isNull() ? 0.0 : 25.0) + 4;
    e.push_back(Elemento::traco(y, 0, w, 0.4));
    y += 4;

    // Title and value.
    e.push_back(Elemento::rotulo(QRectF(0, y, w * 0.6, 9), QStringLiteral("Recibo")).comFonte(f16));
    e.push_back(Elemento::rotulo(QRectF(w * 0.6, y + 1, 20, 8), QStringLiteral("Valor:")).comFonte(fonte(12, true)));
    // The box takes what the title and the caption leave: with a width of 190 it starts at 134 and
    // is 56 wide, ending at the right margin. The text in it is inset by 2 on each side.
    e.push_back(Elemento::caixa(QRectF(w * 0.6 + 20, y, w * 0.4 - 20, 9)));
    e.push_back(Elemento::rotulo(QRectF(w * 0.6 + 22, y + 1, w * 0.4 - 24, 7), t.valor, Qt::AlignRight)
                    .comFonte(fonte(12, true)));
    y += 14;

    // The three texts, each under a rule, wrapped in the page's width.
    for (const QString &texto : {t.recebemos, t.importancia, t.referente}) {
        // At least one line high even for a bare caption; a wrapped text takes its measured height
        // and pushes down all that follows.
        const double alto = std::max(h11, alturaTexto(f11, texto, w));
        e.push_back(Elemento::rotulo(QRectF(0, y, w, alto), texto).comFonte(f11).multilinha());
        y += alto + 3;
        e.push_back(Elemento::traco(y, 0, w));
        y += 5;
    }

    // Place and date: "<final text>, 13 de dezembro de 2026".
    y += 6;
    const QString local = DM->parametro(QStringLiteral("TEXTOFINAL")).toString().trimmed();
    // The four values are filled in by one arg call, so a "%2" inside the configured text is
    // printed as it is and not taken for a place marker.
    const QString linhaData = QStringLiteral("%1 %2 de %3 de %4").arg(local.isEmpty() ? QString() : local + QLatin1Char(','), t.dia, t.mes, t.ano);
    // Without a configured text the line would begin with a space, which the trim removes.
    e.push_back(Elemento::rotulo(QRectF(0, y, w, h11), linhaData.trimmed(), Qt::AlignRight).comFonte(f11));
    // The 22 leaves room for signing above the line.
    y += h11 + 22;

    // Signature.
    e.push_back(Elemento::traco(y, w * 0.45, w));
    e.push_back(Elemento::rotulo(QRectF(w * 0.45, y + 1, w * 0.55, h8), QStringLiteral("Assinatura"), Qt::AlignHCenter)
                    .comFonte(f8));
    // Set last, when y is final: the band must reach the bottom of the signature caption, which
    // starts at y + 1 and is h8 high.
    d.detalhe.altura = y + 1 + h8;
    return d;
}

void TFrmRecibo::BtnImprimirClick()
{
    // Refuses only an open, empty table with nothing being typed; a new receipt not yet saved goes
    // on to the preview.
    if (tabela().aberta() && tabela().vazia() && !tabela().emEdicao()) {
        Dialogs::show(Mensagens::TabelaSemRegistro, QString(), this);
        return;
    }
    // The definition is built at the click, so the printed time is that of the request.
    RelatorioPreview::mostra(recibo(), Relatorio::OpcoesPreview::paginaInteira(true), this);
}
