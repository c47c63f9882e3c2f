#pragma once
// The preview of page reports: opens on the first page while the rest is
// still being laid out (a bar shows how far it got), pages through, zooms,
// prints to any installed printer and exports to the formats of
// RelatorioSaida (the printer and the file are chosen through the providers
// EscolhaImpressora and EscolhaArquivo). And the preview of text reports, printed raw.
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioTexto.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace Relatorio {

struct OpcoesPreview {
    enum class Ajuste { Percentual, Pagina, Largura };
    Ajuste ajuste = Ajuste::Percentual;
    int zoom = 100;          // per cent, with Ajuste::Percentual
    bool maximizado = true;
    QString titulo;          // window caption; the report's title when empty

    static OpcoesPreview percentual(int zoom, bool maximizado = true);
    static OpcoesPreview paginaInteira(bool maximizado = true);   // "zoomed to fit"
    static OpcoesPreview larguraDaPagina(bool maximizado = true); // "zoomed to page width"
};

} // namespace Relatorio

class RelatorioPreview : public QDialog {
    Q_OBJECT
public:
    RelatorioPreview(const Relatorio::Definicao &definicao, const Relatorio::OpcoesPreview &opcoes = {},
                     QWidget *parent = nullptr);
    RelatorioPreview(const Relatorio::Etiquetas &etiquetas, const Relatorio::OpcoesPreview &opcoes = {},
                     QWidget *parent = nullptr);
    RelatorioPreview(std::shared_ptr<Relatorio::Documento> pronto, const Relatorio::OpcoesPreview &opcoes = {},
                     QWidget *parent = nullptr);
    ~RelatorioPreview() override;

    // Shows the report modally. When its rows cannot be read the reason is
    // shown instead and no window opens; returns false then.
    static bool mostra(const Relatorio::Definicao &definicao, const Relatorio::OpcoesPreview &opcoes = {},
                       QWidget *parent = nullptr);
    static bool mostra(const Relatorio::Etiquetas &etiquetas, const Relatorio::OpcoesPreview &opcoes = {},
                       QWidget *parent = nullptr);

    std::shared_ptr<const Relatorio::Documento> documento() const;
    bool paginacaoTerminada() const;
    // Lays out the rest at once (with a progress box). False when it failed
    // or the user cancelled.
    bool terminaPaginacao();

    int paginaAtual() const { return m_pagina; } // 1-based
    void mostraPagina(int pagina);
    int zoomAtual() const; // per cent as shown
    QImage imagemAtual() const { return m_imagem; }

    // False with the reason in `erro`; `cancelou` tells a cancel by the user.
    bool exporta(const QString &arquivo, QString *erro = nullptr, bool *cancelou = nullptr);
    bool imprime(QPrinter &printer, QString *erro = nullptr);

public slots:
    void BtnImprimirClick();
    void BtnExportarClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void continuaPaginacao();
    void zoomEscolhido(int indice);

private:
    void montaTela();
    void iniciaPaginacao();
    void atualizaEstado();
    void desenhaPaginaAtual();
    double dpiAtual() const;
    void avisaErro();
    // What the last export did, kept on the status line while the layout goes on.
    void mostraResultado(const QString &texto);

    Relatorio::OpcoesPreview m_opcoes;
    std::unique_ptr<Relatorio::Paginador> m_paginador;
    std::shared_ptr<Relatorio::Documento> m_doc;
    int m_pagina = 1;
    int m_paginasDesenhadas = -1;
    bool m_erroAvisado = false;
    QString m_resultado; // the last export's outcome on the status line
    bool m_erroNoEstado = false; // the layout's error was put on the status line
    QImage m_imagem;

    QComboBox *m_zoom = nullptr;
    QLabel *m_lblPagina = nullptr;
    QLabel *m_folha = nullptr;
    QScrollArea *m_area = nullptr;
    QProgressBar *m_progresso = nullptr;
    QLabel *m_lblProgresso = nullptr;
    QPushButton *m_primeira = nullptr;
    QPushButton *m_anterior = nullptr;
    QPushButton *m_proxima = nullptr;
    QPushButton *m_ultima = nullptr;
};

// The preview of a text report: its lines as the printer will print them,
// page by page, and "&Imprimir" to send them to the matrix printer.
class RelatorioTextoPreview : public QDialog {
    Q_OBJECT
public:
    RelatorioTextoPreview(const Relatorio::RelatorioTexto &relatorio, const QString &titulo, QWidget *parent = nullptr);

    // Shows the preview modally; true when the text was printed.
    static bool mostra(const Relatorio::RelatorioTexto &relatorio, const QString &titulo, QWidget *parent = nullptr);
    bool impresso() const { return m_impresso; }

public slots:
    void BtnImprimirClick();

private:
    Relatorio::RelatorioTexto m_relatorio;
    QPlainTextEdit *m_texto = nullptr;
    bool m_impresso = false;
};
