#include "admin/screens/TFrmParametro.h"
#include "admin/screens/TelaParametro.h"

#include "ui/FormHelpers.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "ui/RegistroTelas.h"
#include "core/EscolhaArquivo.h"
#include "admin/logic/ParametroSistema.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "ui/TabelaDados.h"
#include "core/ZelkLib.h"
#include "admin/logic/EnderecoLocal.h"
#include "sale/Venda.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include "core/PasswordHash.h"
#include "ui/Tela.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace TelaParametro;

TFrmParametro::TFrmParametro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmParametro"));
    setWindowTitle(QStringLiteral("[VENDRAL]    <<  P a r a m e t r  o s   d o  S i  s t e m  a   >>"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setTag(this, 11);

    if (DM) {
        m_registro = DM->IBDatabaseParametro().record(QStringLiteral("PARAMETROS"));
        m_tamanhos = ParametroSistema::TamanhosColunas(DM->IBDatabaseParametro(), QStringLiteral("PARAMETROS"));
    }

    auto *raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);

    // Outer page "Parametros" holds the inner pages, tabs at the bottom.
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setTabPosition(QTabWidget::South);
    PageControl2->addTab(montaPaginaParametros(), QStringLiteral("Parametros"));
    PageControl2->addTab(montaPaginaOutras(), QStringLiteral("Outras Informações"));
    PageControl2->addTab(montaPaginaTef(), QStringLiteral("TEF"));
    PageControl1->addTab(PageControl2, QStringLiteral("Parametros"));
    PageControl1->addTab(montaPaginaVendas(), QStringLiteral("Vendas"));
    PageControl1->addTab(montaPaginaAuxilioVendas(), QStringLiteral("Auxilio Vendas"));
    PageControl1->addTab(montaPaginaComissoes(), QStringLiteral("Comissões"));
    PageControl1->addTab(montaPaginaFiliais(), QStringLiteral("Filiais"));
    PageControl1->addTab(montaPaginaGrade(&DBGridTipoVenda, QStringLiteral("DBGridTipoVenda")),
                         QStringLiteral("Tipo de Pagamento"));
    PageControl1->addTab(montaPaginaGrade(&DBGridTipoDocumento, QStringLiteral("DBGridTipoDocumento")),
                         QStringLiteral("Tipo de Documento"));
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmParametro::mostraPagina);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    auto botao = [&](QPushButton *&b, const char *nome, const QString &texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumWidth(100);
        botoes->addWidget(b);
    };
    botao(BtnEditar, "BtnEditar", QStringLiteral("E&ditar"));
    setTag(BtnEditar, 4);
    botao(BitBtn2, "BitBtn2", QStringLiteral("&Gravar"));
    botao(BtnCancelar, "BtnCancelar", QStringLiteral("&Cancelar"));
    botao(BitBtn3, "BitBtn3", QStringLiteral("&Fechar"));
    raiz->addLayout(botoes);
    connect(BtnEditar, &QPushButton::clicked, this, &TFrmParametro::BtnEditarClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmParametro::BitBtn2Click);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmParametro::BtnCancelarClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::accept);

    // Pop-up menu of the form.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ExcluirAuxilioVendas = PopupMenu1->addAction(QStringLiteral("Excluir todo o auxilio de vendas"));
    ExcluirAuxilioVendas->setObjectName(QStringLiteral("ExcluirAuxilioVendas"));
    ExcluirComissoes = PopupMenu1->addAction(QStringLiteral("Excluir todas as comissões"));
    ExcluirComissoes->setObjectName(QStringLiteral("ExcluirComissoes"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    connect(ExcluirAuxilioVendas, &QAction::triggered, this, [this] { ExcluirAuxilioVendasClick(); });
    connect(ExcluirComissoes, &QAction::triggered, this, [this] { ExcluirComissoesClick(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });

    // Buttons act on Enter themselves (see keyPressEvent), never as the
    // dialog's default.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    for (const char *checado : {"TAXAINSC", "NRLOJA", "IE"})
        controle(QString::fromLatin1(checado))->installEventFilter(this);

    resize(1000, 700);
}

TFrmParametro::~TFrmParametro() = default;

// ---- building ----------------------------------------------------------------------

void TFrmParametro::vincula(const QString &coluna, QWidget *controle)
{
    m_vinculos.push_back({coluna, controle});
}

QWidget *TFrmParametro::controle(const QString &coluna) const
{
    for (const Vinculo &v : m_vinculos)
        if (v.coluna == coluna)
            return v.controle;
    return nullptr;
}

QLineEdit *TFrmParametro::edit(const QString &coluna, const QString &nome)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome.isEmpty() ? QStringLiteral("DBEdit") + coluna : nome);
    if (m_tamanhos.contains(coluna))
        e->setMaxLength(m_tamanhos.value(coluna));
    vincula(coluna, e);
    return e;
}

QComboBox *TFrmParametro::lista(const QString &coluna, const QStringList &itens)
{
    auto *c = new QComboBox;
    c->setObjectName(QStringLiteral("DBCombo") + coluna);
    c->addItems(itens);
    Controles::setDeDados(c); // locked with the edits
    vincula(coluna, c);
    return c;
}

QComboBox *TFrmParametro::simNao(const QString &coluna)
{
    return lista(coluna, {QStringLiteral("SIM"), QStringLiteral("NAO")});
}

QWidget *TFrmParametro::montaPaginaGrade(QTableView **grade, const QString &nome)
{
    auto *pagina = new QWidget;
    auto *coluna = new QVBoxLayout(pagina);
    *grade = novaGrade(nome, pagina, false);
    coluna->addWidget(*grade);
    return pagina;
}

// ---- showing -----------------------------------------------------------------------

void TFrmParametro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmParametro::FormShow()
{
    mostraChavesConfp(ParametroSistema::LeChavesConfp());
    BloqueiaCampos();
    abreTabelas();
    leParametros();
    mostraIpServidor();
    mostraMaquina();
}

void TFrmParametro::mostraChavesConfp(const QMap<QString, QString> &valores)
{
    m_chavesLidas = valores;
    const QList<QLineEdit *> edits{EditTef_dial_Req,  EditTef_dial_Resp, EditCrediShop_Req, EditCrediShop_Resp,
                                   EditHiper_Req,     EditHiper_Resp,    EDITTECBAN_REQ,    EDITTECBAN_RESP};
    const QStringList chaves = Config::tefKeys();
    for (int i = 0; i < edits.size(); ++i)
        edits[i]->setText(valores.value(chaves[i]));
    EditQuantLinhaOrcamento->setText(valores.value(ParametroSistema::ChaveQtdLinha));
}

QMap<QString, QString> TFrmParametro::chavesDosCampos() const
{
    const QList<QLineEdit *> edits{EditTef_dial_Req,  EditTef_dial_Resp, EditCrediShop_Req, EditCrediShop_Resp,
                                   EditHiper_Req,     EditHiper_Resp,    EDITTECBAN_REQ,    EDITTECBAN_RESP};
    const QStringList chaves = Config::tefKeys();
    QMap<QString, QString> valores;
    for (int i = 0; i < edits.size(); ++i)
        valores.insert(chaves[i], edits[i]->text());
    valores.insert(ParametroSistema::ChaveQtdLinha, EditQuantLinhaOrcamento->text());
    return valores;
}

void TFrmParametro::leParametros()
{
    if (!DM)
        return;
    QVariantMap valores = DM->parametros();
    // The field shows the last invoice number, kept equal to the counter.
    try {
        m_sequencia = ParametroSistema::SequenciaNotaFiscal();
    } catch (const DbError &) {
        m_sequencia.reset(); // the field then keeps what the parameters hold
    }
    if (m_sequencia) {
        const QString texto = QString::number(*m_sequencia);
        if (valores.value(QStringLiteral("ULTMATRICULA")).toString() != texto
            && DM->gravaParametro(QStringLiteral("ULTMATRICULA"), texto, nullptr))
            valores.insert(QStringLiteral("ULTMATRICULA"), texto);
    }
    m_valores = valores;
    mostraValores(valores);
}

void TFrmParametro::mostraValores(const QVariantMap &valores)
{
    for (const Vinculo &v : m_vinculos) {
        const QVariant valor = valores.value(v.coluna);
        if (auto *e = qobject_cast<QLineEdit *>(v.controle)) {
            QString texto;
            if (!valor.isNull()) {
                if (valor.typeId() == QMetaType::Double)
                    texto = textoNumero(valor.toDouble());
                else
                    texto = valor.toString();
            }
            if (!e->inputMask().isEmpty())
                texto = SoNumeros(texto);
            e->setText(texto);
        } else if (auto *c = qobject_cast<QComboBox *>(v.controle)) {
            const QString texto = valor.toString();
            int i = c->findText(texto);
            if (i < 0) {
                c->addItem(texto);
                i = c->count() - 1;
            }
            c->setCurrentIndex(i);
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(v.controle)) {
            m->setPlainText(valor.typeId() == QMetaType::QByteArray ? QString::fromUtf8(valor.toByteArray())
                                                                    : valor.toString());
        } else if (qobject_cast<QGroupBox *>(v.controle) && m_tipoImpressora) {
            // A report-printer mode in the same column leaves every button off.
            m_tipoImpressora->setExclusive(false);
            for (QAbstractButton *b : m_tipoImpressora->buttons())
                b->setChecked(false);
            m_tipoImpressora->setExclusive(true);
            if (QAbstractButton *b = m_tipoImpressora->button(valor.toInt()); b && !valor.isNull())
                b->setChecked(true);
        }
    }
}

bool TFrmParametro::valoresDosCampos(QVariantMap *valores, QString *mensagem, QWidget **controleErro) const
{
    QSet<QString> feitos;
    for (const Vinculo &v : m_vinculos) {
        if (feitos.contains(v.coluna))
            continue;
        feitos.insert(v.coluna);
        const QVariant antigo = m_valores.value(v.coluna);
        const int tipo = m_registro.field(v.coluna).metaType().id();
        QString texto;
        if (auto *e = qobject_cast<QLineEdit *>(v.controle)) {
            texto = e->inputMask().isEmpty() ? e->text() : SoNumeros(e->text());
        } else if (auto *c = qobject_cast<QComboBox *>(v.controle)) {
            texto = c->currentText();
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(v.controle)) {
            texto = m->toPlainText();
        } else if (qobject_cast<QGroupBox *>(v.controle) && m_tipoImpressora) {
            const int id = m_tipoImpressora->checkedId();
            valores->insert(v.coluna, id >= 0 ? QVariant(id) : antigo);
            continue;
        }

        if (tipo == QMetaType::Double || tipo == QMetaType::Int || tipo == QMetaType::LongLong) {
            if (texto.trimmed().isEmpty()) {
                valores->insert(v.coluna, QVariant(m_registro.field(v.coluna).metaType()));
                continue;
            }
            const std::optional<double> numero = leNumero(texto);
            const bool inteiro = tipo != QMetaType::Double;
            if (!numero || (inteiro && *numero != double(qlonglong(*numero)))) {
                if (mensagem)
                    *mensagem = QStringLiteral("Valor inválido em \"%1\": \"%2\".\nInforme %3.")
                                    .arg(v.controle->property("rotulo").toString(), texto,
                                         inteiro ? QStringLiteral("um número inteiro") : QStringLiteral("um número"));
                if (controleErro)
                    *controleErro = v.controle;
                return false;
            }
            if (inteiro)
                valores->insert(v.coluna, qlonglong(*numero));
            else
                valores->insert(v.coluna, *numero);
            continue;
        }
        // Text: an empty field that was never filled stays empty (NULL).
        if (texto.isEmpty() && antigo.isNull())
            valores->insert(v.coluna, QVariant(QMetaType::fromType<QString>()));
        else
            valores->insert(v.coluna, texto);
    }
    return true;
}

void TFrmParametro::abreTabelas()
{
    if (!DM)
        return;
    QSqlDatabase db = DM->IBDatabase1();

    m_tipoDocumento = m_tipoDocumento ? m_tipoDocumento : new QSqlQueryModel(this);
    m_tipoDocumento->setQuery(QStringLiteral("SELECT CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS "
                                             "FROM TIPODOCUMENTO WHERE EMITENTE<>'TODOS' ORDER BY CODIGO"),
                              db);
    m_tipoDocumento->setHeaderData(0, Qt::Horizontal, QStringLiteral("Código"));
    m_tipoDocumento->setHeaderData(1, Qt::Horizontal, QStringLiteral("Descrição"));
    DBGridTipoDocumento->setModel(m_tipoDocumento);
    DBGridTipoDocumento->resizeColumnsToContents();
    moveGrade(DBGridTipoDocumento, 3);

    m_tipoVenda = m_tipoVenda ? m_tipoVenda : new QSqlQueryModel(this);
    m_tipoVenda->setQuery(QStringLiteral("SELECT NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR FROM TIPOVENDA ORDER BY NUMERO"),
                          db);
    m_tipoVenda->setHeaderData(0, Qt::Horizontal, QStringLiteral("Código"));
    m_tipoVenda->setHeaderData(1, Qt::Horizontal, QStringLiteral("Descrição"));
    m_tipoVenda->setHeaderData(2, Qt::Horizontal, QStringLiteral("Envia Caixa"));
    DBGridTipoVenda->setModel(m_tipoVenda);
    DBGridTipoVenda->resizeColumnsToContents();

    m_vendas->setQuery(Venda::todasAsVendas(db));
    DBGridVendas->resizeColumnsToContents();
    atualizaItens();

    auto editavel = [&](QSqlTableModel *&modelo, const QString &tabela, const QStringList &colunas,
                        QTableView *grade) {
        if (!modelo) {
            modelo = new QSqlTableModel(this, db);
            modelo->setTable(tabela);
            modelo->setEditStrategy(QSqlTableModel::OnManualSubmit);
            connect(modelo, &QSqlTableModel::dataChanged, this, [this, modelo] {
                // Each change is saved as soon as it is made, or undone.
                if (!modelo->submitAll()) {
                    const QString erro = modelo->lastError().text();
                    modelo->revertAll();
                    Dialogs::error(erro, QString(), this);
                }
            });
            grade->setModel(modelo);
        }
        modelo->select();
        const QSqlRecord rec = modelo->record();
        for (int i = 0; i < rec.count(); ++i)
            grade->setColumnHidden(i, !colunas.isEmpty() && !colunas.contains(rec.fieldName(i)));
        grade->resizeColumnsToContents();
    };
    editavel(m_auxilioVenda, QStringLiteral("AUXILIOVENDA"),
             {QStringLiteral("NUMERO"), QStringLiteral("PRODUTO"), QStringLiteral("QUANT"),
              QStringLiteral("CODIGOPROD"), QStringLiteral("VALOR")},
             DBGridAuxilioVenda);
    editavel(m_auxilio, QStringLiteral("AUXILIO"), {}, DBGridAuxilio);
    m_comissao->setQuery(QStringLiteral("SELECT NRCUPOM FROM COMISSAO"), db);
    m_linhaComissao = m_comissao->rowCount() > 0 ? 0 : -1;

    abreEmpresa();
}

void TFrmParametro::atualizaItens()
{
    if (!DM || !m_vendas)
        return;
    const QModelIndex atual = DBGridVendas->currentIndex();
    const int coluna = m_vendas->record().indexOf(QStringLiteral("CODORCAMENTO"));
    const QVariant codigo = atual.isValid() && coluna >= 0 ? m_vendas->index(atual.row(), coluna).data() : QVariant();
    m_itens->setQuery(Venda::linhasComoGravadas(DM->IBDatabase1(), codigo.isValid() ? codigo.toLongLong() : -1));
    DBGridItens->resizeColumnsToContents();
}

void TFrmParametro::mostraIpServidor()
{
    if (QFile::exists(Config::ipServidorPath()))
        Memo1->setPlainText(Config::ipServidorLines().join(QLatin1Char('\n')));
}

void TFrmParametro::AlteraIpServidor()
{
    if (Edit1->text().isEmpty())
        return;
    Memo1->setPlainText(Edit1->text());
    QString erro;
    if (!Config::setIpServidor(Memo1->toPlainText(), &erro))
        Dialogs::error(erro, QString(), this);
}

void TFrmParametro::mostraMaquina()
{
    Memo2->clear();
    const QString nome = QHostInfo::localHostName();
    const QString endereco = IPLocal();
    if (!nome.isEmpty() && !endereco.isEmpty())
        Memo2->setPlainText(nome + QLatin1Char('\n') + endereco);
}

void TFrmParametro::mostraPagina(int indice)
{
    if (PageControl1->widget(indice) && PageControl1->widget(indice)->objectName() == QLatin1String("TabFiliais")) {
        mostraMaquina();
        mostraIpServidor();
    }
}

// ---- lock and unlock ----------------------------------------------------------

void TFrmParametro::BloqueiaCampos()
{
    m_liberado = false;
    ::BloqueiaCampos(this);
}

void TFrmParametro::LiberaCampos()
{
    m_liberado = true;
    ::LiberaCampos(this);
}

// ---- buttons ---------------------------------------------------------------------------

void TFrmParametro::BtnEditarClick()
{
    LiberaCampos();
    if (QWidget *w = controle(QStringLiteral("NOME")))
        w->setFocus();
}

void TFrmParametro::BitBtn2Click()
{
    Gravar();
}

void TFrmParametro::BtnCancelarClick()
{
    Cancelar();
}

void TFrmParametro::focaComAtraso(QWidget *w)
{
    if (!w)
        return;
    w->setFocus();
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

bool TFrmParametro::Gravar()
{
    if (!Dialogs::ask(QStringLiteral("Deseja Gravar Estes Dados?"), QStringLiteral("Gravar"), true, this))
        return false;
    QVariantMap valores;
    QString mensagem;
    QWidget *errado = nullptr;
    if (!valoresDosCampos(&valores, &mensagem, &errado)) {
        Dialogs::warning(mensagem, QString(), this);
        focaComAtraso(errado);
        return false;
    }
    // The supervisor password is kept as a salted hash; the stored hash, shown
    // back in the field, is kept as it is.
    if (const QString senha = valores.value(QStringLiteral("SENHADESC")).toString();
        !senha.isEmpty() && !PasswordHash::looksHashed(senha))
        valores.insert(QStringLiteral("SENHADESC"), PasswordHash::make(senha));
    QWidget *outros = controle(QStringLiteral("OUTROS"));
    auto *plano = qobject_cast<QLineEdit *>(controle(QStringLiteral("TAXAINSC")));
    if (!ParametroSistema::ExistePlano(plano->text())) {
        Dialogs::show(QStringLiteral("Planos_: Código do Tipo de Venda não encontrado !"), QString(), this);
        focaComAtraso(outros);
        return false;
    }
    if (!localizaEmpresa(valores.value(QStringLiteral("NRLOJA")).toString())) {
        Dialogs::show(QStringLiteral("Empresa_: Códgio de Empresa não Cadastrada ! "), QString(), this);
        focaComAtraso(outros);
        return false;
    }

    // The invoice counter moves only now, and never back without asking.
    auto *campoSequencia = qobject_cast<QLineEdit *>(controle(QStringLiteral("ULTMATRICULA")));
    const QString sequencia = campoSequencia->text().trimmed();
    std::optional<qint64> novaSequencia;
    if (m_sequencia && sequencia != QString::number(*m_sequencia)) {
        bool ok = false;
        const qint64 novo = sequencia.toLongLong(&ok);
        if (!ok || novo < 0 || SoNumeros(sequencia) != sequencia) {
            Dialogs::warning(QStringLiteral("Sequencia Nota Fiscal inválida: informe somente números."), QString(), this);
            focaComAtraso(campoSequencia);
            return false;
        }
        std::optional<qint64> atual;
        if (!Tela::executa(this, [&] {
            atual = ParametroSistema::SequenciaNotaFiscal();
        }))
            return false;
        if (novo < *atual
            && !Dialogs::ask(QStringLiteral("A Sequencia Nota Fiscal informada (%1) é menor que a atual (%2).\n"
                                            "Números de notas já emitidas poderão se repetir.\n\n"
                                            "Deseja continuar?")
                                 .arg(novo)
                                 .arg(*atual),
                             QStringLiteral("Sequencia Nota Fiscal"), false, this)) {
            focaComAtraso(campoSequencia);
            return false;
        }
        try {
            ParametroSistema::GravaSequenciaNotaFiscal(*m_sequencia, novo);
        } catch (const DbError &e) {
            Dialogs::error(e.text(), QString(), this);
            focaComAtraso(campoSequencia);
            return false;
        }
        novaSequencia = novo;
        valores.insert(QStringLiteral("ULTMATRICULA"), QString::number(novo));
    } else if (m_sequencia) {
        valores.insert(QStringLiteral("ULTMATRICULA"), QString::number(*m_sequencia));
    }

    QString erro;
    if (!DM->gravaParametros(valores, &erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }
    if (novaSequencia)
        m_sequencia = novaSequencia;
    if (!salvaEmpresa(&erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }

    BloqueiaCampos();
    focaComAtraso(BitBtn3);
    DM->Atualiza();
    abreTabelas();
    m_valores = DM->parametros();
    mostraValores(m_valores);
    return true;
}

void TFrmParametro::Cancelar()
{
    if (!Dialogs::ask(QStringLiteral("Deseja cancelar alteração?"), QStringLiteral("Cancelar"), true, this))
        return;
    leParametros();
    focaComAtraso(BitBtn3);
}

// ---- fields checked on leaving ------------------------------------------------

bool TFrmParametro::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && m_liberado && !m_verificando) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
            const QString nome = watched->objectName();
            m_verificando = true;
            if (nome == QLatin1String("DBEditTAXAINSC"))
                TaxaInscExit();
            else if (nome == QLatin1String("DBEditNRLOJA"))
                NrLojaExit();
            else if (nome == QLatin1String("DBEditIE"))
                IeExit();
            m_verificando = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmParametro::TaxaInscExit()
{
    auto *plano = qobject_cast<QLineEdit *>(controle(QStringLiteral("TAXAINSC")));
    if (!ParametroSistema::ExistePlano(plano->text())) {
        Dialogs::show(QStringLiteral("Planos_: Código do Tipo de Venda não encontrado !"), QString(), this);
        focaComAtraso(controle(QStringLiteral("OUTROS")));
    }
}

void TFrmParametro::NrLojaExit()
{
    auto *loja = qobject_cast<QLineEdit *>(controle(QStringLiteral("NRLOJA")));
    if (!localizaEmpresa(loja->text())) {
        Dialogs::show(QStringLiteral("Empresa_: Códgio de Empresa não Cadastrada ! "), QString(), this);
        focaComAtraso(controle(QStringLiteral("OUTROS")));
    }
}

void TFrmParametro::IeExit()
{
    auto *ie = qobject_cast<QLineEdit *>(controle(QStringLiteral("IE")));
    if (ie->text().isEmpty()) {
        ie->setText(QStringLiteral("ISENTO"));
        focaComAtraso(ie);
    }
    auto *estado = qobject_cast<QComboBox *>(controle(QStringLiteral("CIDADE")));
    if (!ValidaInscricaoEstadual(ie->text(), estado->currentText())) {
        Dialogs::show(QStringLiteral("Inscrição Estadual inválida tente novamente!\n"
                                     "Verifique a Unidade Federativa e/ou Mascara \n"
                                     "de Formato do Estado !"),
                      QString(), this);
        focaComAtraso(ie);
    }
}

// ---- keys and closing ---------------------------------------------------------

void TFrmParametro::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *foco = focusWidget();
        if (auto *botao = qobject_cast<QAbstractButton *>(foco)) {
            botao->animateClick();
        } else if (foco && (qobject_cast<QLineEdit *>(foco) || qobject_cast<QComboBox *>(foco)
                            || qobject_cast<QAbstractSpinBox *>(foco))) {
            focusNextChild();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmParametro::done(int result)
{
    QString erro;
    if (!ParametroSistema::GravaChavesConfp(chavesDosCampos(), &erro))
        Dialogs::error(erro, QString(), this);
    QDialog::done(result);
}

// ---- accent cleaning -----------------------------------------------------------

bool TFrmParametro::RetiraAcento()
{
    BtnRetiraAcento->setEnabled(false);
    try {
        Transaction tx(DM->IBDatabase1());
        ParametroSistema::RetiraAcentoCadastros(
            tx, [](const QString &, int, int) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        tx.commit();
        ParametroSistema::RetiraAcentoMensagem();
    } catch (const DbError &e) {
        BtnRetiraAcento->setEnabled(true);
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
    BtnRetiraAcento->setEnabled(true);
    // The message on the screen follows the cleaned row.
    if (auto *mensagem = qobject_cast<QLineEdit *>(controle(QStringLiteral("MESSAGEM")))) {
        mensagem->setText(ParametroSistema::RetiraAcentoCadastro(mensagem->text()));
        m_valores.insert(QStringLiteral("MESSAGEM"), DM->parametro(QStringLiteral("MESSAGEM")));
    }
    abreEmpresa();
    Dialogs::show(QStringLiteral("Função concluída"), QString(), this);
    return true;
}
