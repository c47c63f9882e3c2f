#pragma once
// Page reports. A report is a short declaration: paper, title, columns (or
// free bands of placed elements), a row source, groups with their footers,
// sums and a summary. The paginator lays it out into pages of placed items,
// in millimetres, a few hundred rows at a time, so that a preview can show
// the first page while the rest is still being laid out. The pages are drawn
// by RelatorioSaida (printer, PDF, HTML, plain text) and shown by
// RelatorioPreview; the values they hold, row by row, go to the
// spreadsheet, rich-text and XML exports.
//
// Every page report carries the letterhead of the session's company
// (EMPRESA.NOME1..NOME5), its title, "Emitido em: " with today's date and
// "Pagina: " with the page number.
#include <QColor>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace Relatorio {

// ---------------------------------------------------------------- rows

// One row of the source: values by field name (case does not matter, so
// "codigo" finds Firebird's "CODIGO") or by position.
class Linha {
public:
    using Campos = QHash<QString, int>; // upper-case name -> position

    Linha() = default;
    Linha(std::shared_ptr<const Campos> campos, QVariantList valores)
        : m_campos(std::move(campos)), m_valores(std::move(valores)) {}

    QVariant valor(const QString &campo) const;
    QVariant valor(int posicao) const { return posicao >= 0 && posicao < m_valores.size() ? m_valores.at(posicao) : QVariant(); }
    QVariant operator[](const QString &campo) const { return valor(campo); }
    bool temCampo(const QString &campo) const;
    bool vazia() const { return m_valores.isEmpty(); }
    const QVariantList &valores() const { return m_valores; }

private:
    std::shared_ptr<const Campos> m_campos;
    QVariantList m_valores;
};

// Reads rows one after the other. Made fresh for every layout.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual bool abre(QString *erro) = 0;
    // The next row into `linha`; false at the end, or on a failure (then
    // `erro` says why).
    virtual bool proxima(Linha &linha, QString *erro) = 0;
    // How many rows there are, when known in advance (-1 otherwise).
    virtual int total() const { return -1; }
};

// Where the detail rows come from.
class Dados {
public:
    Dados() = default; // no rows

    // A statement with its positional (?) or named (:NOME) values bound, run
    // forward-only when the report is laid out.
    static Dados consulta(QSqlDatabase db, const QString &sql, const QVariantList &valores = {});
    static Dados consulta(QSqlDatabase db, const QString &sql, const QVariantMap &valoresPorNome);
    // A statement already prepared (forward-only) with its values bound; run
    // again at every layout.
    static Dados consulta(QSqlQuery &&preparada);
    // Rows held in memory.
    static Dados linhas(const QStringList &campos, const QList<QVariantList> &linhas);
    static Dados mapas(const QList<QVariantMap> &linhas);
    // Anything else that can hand rows over.
    static Dados cursor(std::function<std::unique_ptr<Cursor>()> fabrica);

    std::unique_ptr<Cursor> abre() const;

private:
    std::function<std::unique_ptr<Cursor>()> m_fabrica;
};

// What a computed value can see while a band is placed.
class Contexto {
public:
    const Linha &linha() const { return *m_linha; }
    QVariant operator[](const QString &campo) const { return m_linha->valor(campo); }
    QVariant valor(const QString &campo) const { return m_linha->valor(campo); }
    int pagina() const { return m_pagina; }
    QDate emissao() const { return m_emissao; }
    // Sum and row count of the group whose header or footer is being placed;
    // anywhere else the whole report's so far.
    double soma(const QString &nome) const;
    int contagem() const;
    double somaGeral(const QString &nome) const;
    int contagemGeral() const;
    // The label slot (1-based, across then down) on label sheets; 0 elsewhere.
    int posicaoEtiqueta() const { return m_posicaoEtiqueta; }

private:
    friend class Paginador;
    const Linha *m_linha = nullptr;
    int m_pagina = 0;
    QDate m_emissao;
    int m_nivel = -1; // group level of the band, -1 the report
    int m_posicaoEtiqueta = 0;
    const std::vector<QString> *m_nomesSomas = nullptr;
    const std::vector<std::vector<double>> *m_somas = nullptr; // [level + 1][sum]
    const std::vector<int> *m_contagens = nullptr;             // [level + 1]
};

using Valor = std::function<QVariant(const Contexto &)>;
// Draws a picture of `valor` (a bar code, a chart) filling `area`, given in
// the painter's device coordinates.
using Desenho = std::function<void(QPainter &painter, const QRectF &area, const QVariant &valor)>;
// Progress of a long step: rows or pages done and the total (-1 unknown).
// Returning false cancels.
using Progresso = std::function<bool(int feito, int total)>;

// The standard fonts of the reports.
QFont fonte(double pontos = 8, bool negrito = false, const QString &familia = QStringLiteral("Arial"));
QFont fonteFixa(double pontos = 8, bool negrito = false); // "Courier New"
// Height of one line of `f`, in millimetres.
double alturaLinha(const QFont &f);
// Width of `texto` on one line of `f`, in millimetres.
double larguraTexto(const QFont &f, const QString &texto);
// Height of `texto` in `f` wrapped at word boundaries inside `largura` mm,
// measured a little narrower than `largura` so that whatever device draws
// it needs no more lines than this.
double alturaTexto(const QFont &f, const QString &texto, double largura);

// Formats a value for printing. Numbers take masks such as "0.00",
// "###,##0.00", "R$ 0.00" or "0.000" (thousands and decimal separators of
// the program's locale, halves rounded away from zero on the decimal value
// as printed); dates take "dd/mm/yyyy" (the default for dates). An empty
// mask prints numbers as they are, a null value prints nothing.
QString formata(const QVariant &valor, const QString &mascara = QString());

// The parts of a number mask ("###,##0.00", "0.000", "R$ 0.00"): the first
// section of a "positive;negative;zero" mask, split into the literal text
// before and after its run of 0 # . , (quotes removed), the thousands mark
// and the decimals it asks for. formata() prints by it and the data exports
// type their cells by it.
struct MascaraNumero {
    bool temNumero = false; // the mask has a run of 0 # . ,
    bool temDigito = false; // ...holding a 0 or a #
    QString literal;        // the whole section unquoted, for a mask without a run
    QString prefixo;
    QString sufixo;
    bool milhares = false;
    int minInteiros = 0;
    int minDecimais = 0;
    int maxDecimais = 0;
};
MascaraNumero leMascaraNumero(const QString &mascara);

// ---------------------------------------------------------------- bands

struct Elemento {
    enum class Tipo { Texto, Traco, Caixa, Imagem, Desenho };

    Tipo tipo = Tipo::Texto;
    QRectF area;               // mm from the band's top-left corner (inside the margins);
                               // height 0 = one line of the element's font
    QString texto;             // the text, or what goes before the value
    QString campo;             // field of the current row
    Valor valor;               // computed value (used instead of campo)
    QString formato;           // mask of formata()
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<QFont> fonteTexto; // the band's font when empty
    int ajusteNegrito = -1;          // without fonteTexto: bold (1) or not (0) on the band's font
    double ajustePontos = 0;         // without fonteTexto: size on the band's font
    bool quebraLinhas = false; // wraps words inside its area
    double espessura = 0.2;    // mm, rules and boxes
    QImage imagem;             // fixed picture
    Desenho desenho;
    bool code39 = false;       // the drawing is a Code 39 bar code of the value
    // The text's colour for the row being placed (black when empty).
    std::function<QColor(const Contexto &)> cor;

    // Fixed text.
    static Elemento rotulo(const QRectF &area, const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft);
    // A field of the row, formatted.
    static Elemento campoLinha(const QRectF &area, const QString &campo, const QString &formato = QString(),
                               Qt::Alignment alinhamento = Qt::AlignLeft);
    static Elemento calculado(const QRectF &area, Valor valor, const QString &formato = QString(),
                              Qt::Alignment alinhamento = Qt::AlignLeft);
    // A declared sum (Definicao::somas) or the row count of the group or report.
    static Elemento soma(const QRectF &area, const QString &nome, const QString &formato = QStringLiteral("###,##0.00"),
                         Qt::Alignment alinhamento = Qt::AlignRight);
    static Elemento contagem(const QRectF &area, Qt::Alignment alinhamento = Qt::AlignRight);
    // "Pagina: " + page number, "Emitido em: " + date.
    static Elemento pagina(const QRectF &area, const QString &prefixo = QStringLiteral("Pagina: "),
                           Qt::Alignment alinhamento = Qt::AlignRight);
    static Elemento emissao(const QRectF &area, const QString &prefixo = QStringLiteral("Emitido em: "),
                            Qt::Alignment alinhamento = Qt::AlignRight);
    // Horizontal rule at `y` from x1 to x2, and a frame.
    static Elemento traco(double y, double x1, double x2, double espessura = 0.2);
    static Elemento caixa(const QRectF &area, double espessura = 0.2);
    // A fixed picture, or one from a field holding an image or its bytes
    // (a blob such as EMPRESA.LOGOMARCA). Pictures keep their proportions.
    static Elemento figura(const QRectF &area, const QImage &imagem);
    static Elemento figuraCampo(const QRectF &area, const QString &campo);
    // A drawing (bar code) of a field's value or of a computed value.
    static Elemento desenhoCampo(const QRectF &area, const QString &campo, Desenho desenho);
    static Elemento desenhoCalculado(const QRectF &area, Valor valor, Desenho desenho);
    // A Code 39 bar code of a computed value (with its "*" start and stop),
    // drawn by the reports themselves: unlike a drawing of the caller's own,
    // it may be drawn by the threads that write a PDF.
    static Elemento code39Calculado(const QRectF &area, Valor valor);

    Elemento &negrito(bool sim = true);
    Elemento &tamanho(double pontos);
    Elemento &comFonte(const QFont &f) { fonteTexto = f; return *this; }
    Elemento &prefixo(const QString &p) { texto = p; return *this; }
    Elemento &multilinha() { quebraLinhas = true; return *this; }
    Elemento &colorido(std::function<QColor(const Contexto &)> c) { cor = std::move(c); return *this; }
    QFont fonteEfetiva(const QFont &padrao) const;
};

struct Banda {
    QString nome;      // shown in the text dump; each role has a default
    double altura = 0; // mm; 0 = down to its lowest element
    std::vector<Elemento> elementos;
    std::function<bool(const Contexto &)> imprime; // printed only when it says so

    Banda() = default;
    Banda(std::vector<Elemento> e, double h = 0) : altura(h), elementos(std::move(e)) {}
    bool vazia() const { return elementos.empty() && altura <= 0; }
};

struct Coluna {
    QString titulo;
    QString campo;
    double largura = 30; // mm
    Qt::Alignment alinhamento = Qt::AlignLeft;
    QString formato;
    Valor valor;
    std::function<QColor(const Contexto &)> cor; // the detail text's colour (black when empty)

    Coluna() = default;
    Coluna(QString t, QString c, double l, Qt::Alignment a = Qt::AlignLeft, QString f = QString())
        : titulo(std::move(t)), campo(std::move(c)), largura(l), alinhamento(a), formato(std::move(f)) {}
    Coluna(QString t, Valor v, double l, Qt::Alignment a = Qt::AlignLeft, QString f = QString())
        : titulo(std::move(t)), largura(l), alinhamento(a), formato(std::move(f)), valor(std::move(v)) {}
};

// A running sum over the detail rows, kept per group and for the report.
struct Soma {
    QString nome;
    QString campo;
    std::function<double(const Contexto &)> valor;

    Soma(QString n, QString c) : nome(std::move(n)), campo(std::move(c)) {}
    Soma(QString n, std::function<double(const Contexto &)> v) : nome(std::move(n)), valor(std::move(v)) {}
};

// Consecutive rows with the same key form a group (the source is ordered by
// it): its header before the first row, its footer (with the group's sums)
// after the last.
struct Grupo {
    QString campo;
    Valor chave; // used instead of campo
    Banda cabecalho;
    Banda rodape;
    bool novaPagina = false; // each group after the first starts a page
};

struct Definicao {
    QString titulo;
    QString subtitulo; // e.g. "Sistema Vendral", beside the title
    QPageSize papel = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QMarginsF margens{10, 10, 10, 10}; // mm
    QFont fonteDetalhe = fonte(8);

    bool timbre = true;                       // letterhead, title, date and page number
    std::optional<QStringList> linhasTimbre;  // instead of the session company's NOME1..NOME5
    Banda cabecalho;                          // more header lines under the letterhead

    std::vector<Coluna> colunas;              // column titles and the detail line
    double espacoColunas = 2;                 // mm between columns
    // Texts are never cut: each column is at least as wide as its title (the
    // others give way when the page is full), and a text wider than its area
    // is set smaller (down to three quarters of its size), then wrapped, its
    // line growing to hold it.
    bool ajustaTextos = false;

    Dados dados;
    Banda detalhe;                            // more on each detail (or the whole detail without columns)
    std::vector<Soma> somas;
    std::vector<Grupo> grupos;                // outermost first
    Banda resumo;                             // after the last row
    bool finalDoRelatorio = false;            // "Final do Relatorio" between two rules of "="
    Banda rodapePagina;                       // at the foot of every page

    double larguraUtil() const;               // page width inside the margins, mm
    // The area of a column, for placing sums and labels under it.
    QRectF coluna(int indice) const;
    QRectF coluna(const QString &titulo) const;
};

// Labels laid out several to a sheet: `colunas` across and `linhas` down,
// filled across then down. Slots before `inicio` stay empty, so that a
// partly used sheet can go through again.
struct Etiquetas {
    QPageSize papel = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QMarginsF margens{0, 0, 0, 0}; // mm
    int colunas = 3;
    int linhas = 0;                // 0 = as many as fit
    double largura = 0;            // one label, mm; 0 = the width divided by the columns
    double altura = 30;            // mm
    double espacoColunas = 0;      // mm
    double espacoLinhas = 0;       // mm
    int inicio = 1;                // first slot used on the first sheet (1-based)
    QFont fonteEtiqueta = fonte(8);
    Dados dados;
    Banda etiqueta;                // placed inside each used slot

    int linhasPorFolha() const;
    int etiquetasPorFolha() const { return colunas * linhasPorFolha(); }
    // The slot's area on the sheet (mm from the page corner); slot 1-based.
    QRectF posicao(int slot) const;
};

// ---------------------------------------------------------------- pages

struct Item {
    Elemento::Tipo tipo = Elemento::Tipo::Texto;
    quint16 fonte = 0; // index into Documento::fontes
    quint16 banda = 0; // index into Documento::bandas
    int alinhamento = 0;
    bool quebraLinhas = false;
    int extra = -1;    // index into Documento::extras (pictures, drawings)
    double espessura = 0;
    QRectF area;       // mm from the page corner
    QString texto;
    QRgb cor = 0xff000000; // texts
};

struct Extra {
    QImage imagem;
    Desenho desenho;
    QVariant valor;
    bool code39 = false; // a Code 39 bar code of `valor`, drawn by the reports
};

struct Pagina {
    std::vector<Item> itens;
};

// A text placed on a page, as tests and the text dump see it.
struct TextoColocado {
    int pagina = 0; // 1-based
    QString banda;
    QString texto;
    QRectF area; // mm
    QFont fonte;
    bool quebraLinhas = false; // wrapped inside the area (else one line)
    QColor cor = Qt::black;
};

// ---------------------------------------------------------------- data rows

// What the spreadsheet, rich-text and XML exports write: the report's values
// in the order the layout placed them, before they were formatted, instead
// of the drawing.

// One text element of a band as the data exports see it: what it prints
// before its value, its mask, where it stands in the band.
struct ModeloCampo {
    QString prefixo;        // the fixed text, or what goes before the value
    QString formato;        // mask of formata()
    int alinhamento = 0;
    QRectF area;            // mm inside the band (height resolved)
    bool temValor = false;  // a field, a computed value or a Code 39 bar code
    bool negrito = false;
    int coluna = -1;        // the report column of a detail value (-1: placed by its position)
};

// One value placed on a page: before formatting, and its element.
struct CampoDado {
    QVariant valor;   // invalid for fixed texts
    quint32 modelo = 0; // index into DadosRelatorio::modelos
};

struct LinhaDado {
    enum class Tipo : quint8 {
        Cabecalho,      // the header lines under the title (the filters), first page only
        Detalhe,
        CabecalhoGrupo, // a group opens (also when it has no header band)
        RodapeGrupo,    // a group closes (also when it has no footer band)
        Resumo,         // the report's totals
        Final,          // the closing "Final do Relatorio"
        Etiqueta,       // one label of a label sheet
        Quebra,         // a new page starts
    };
    Tipo tipo = Tipo::Detalhe;
    quint8 nivel = 0; // group bands: 1 = the outermost group
    std::vector<CampoDado> campos;
};

// A report column as the data exports see it.
struct ColunaDado {
    QString titulo;
    QString formato;
    int alinhamento = 0;
    double x = 0;       // mm from the left margin
    double largura = 0; // mm
};

struct DadosRelatorio {
    // False for a document put together by hand, or a report of drawings
    // only (charts): the data exports are not offered for it.
    bool capturados = false;
    bool comTimbre = false;
    QStringList timbre;   // the letterhead's company lines
    QString titulo;
    QString subtitulo;
    QDate emissao;
    std::vector<ColunaDado> colunas; // empty for reports of free bands
    std::vector<ModeloCampo> modelos;
    std::vector<LinhaDado> linhas;

    // The value as the report printed it (prefix and mask applied).
    QString texto(const CampoDado &c) const;
};

class Documento {
public:
    QString titulo;
    QPageSize papel = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    std::vector<Pagina> paginas;
    std::vector<QFont> fontes;
    QStringList bandas;
    std::vector<Extra> extras;
    bool completo = false;
    QString erro;      // why the layout stopped (the pages so far stay)
    int linhas = 0;    // detail rows laid out
    DadosRelatorio dados; // the values as laid out, for the data exports

    QSizeF tamanho() const; // page size in mm, oriented
    int numeroPaginas() const { return int(paginas.size()); }

    std::vector<TextoColocado> textos() const;
    std::vector<TextoColocado> textos(int pagina) const;
    // Every placed text of the band on every page, in order.
    QStringList textosDaBanda(const QString &banda) const;
    // One line per placed string: "page<TAB>band<TAB>x<TAB>y<TAB>text".
    QString dump() const;

    quint16 indiceFonte(const QFont &f);
    quint16 indiceBanda(const QString &nome);

private:
    QHash<QFont, quint16> m_indiceFontes; // rebuilt when `fontes` was changed directly
};

// Lays a report out a few rows at a time.
class Paginador {
public:
    explicit Paginador(Definicao definicao);
    explicit Paginador(Etiquetas etiquetas);
    ~Paginador();
    Paginador(const Paginador &) = delete;
    Paginador &operator=(const Paginador &) = delete;

    // Lays out up to `linhas` more rows. True once the report is complete
    // (or has failed: see documento()->erro).
    bool avanca(int linhas = 500);
    bool terminado() const;
    int linhasLidas() const;
    int totalLinhas() const; // -1 when the source does not know
    std::shared_ptr<Documento> documento() const;
    // The report has drawings of its own (charts, bank-slip bar codes): they
    // run the caller's code and are drawn in the thread that laid the report
    // out. Code 39 bar codes are the reports' own and do not count.
    bool temDesenhos() const;

private:
    struct Estado;
    std::unique_ptr<Estado> d;
};

// Lays the whole report out at once.
std::shared_ptr<Documento> gera(const Definicao &definicao, const Progresso &progresso = {});
std::shared_ptr<Documento> gera(const Etiquetas &etiquetas, const Progresso &progresso = {});

// The session company's letterhead lines (EMPRESA.NOME1..NOME5 of
// sessao().EditCoEmpresa) and logo (LOGOMARCA); empty when there is none.
QStringList timbreDaEmpresa();
QImage logomarcaDaEmpresa();

// The register listing: Letter portrait, the title, "Sistema Vendral", the
// columns, one line per row and the closing "Final do Relatorio" band.
Definicao listagemDeCadastro(const QString &titulo, std::vector<Coluna> colunas, Dados dados);

// Lines of text in a page report (the text preview of receipts): one field
// of `larguraMm` per line in a fixed-width font.
Definicao textoCorrido(const QString &titulo, const QStringList &linhas, double larguraMm,
                       const QFont &f = fonteFixa(8));

} // namespace Relatorio
