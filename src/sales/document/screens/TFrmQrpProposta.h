#pragma once
// The proposal letter of a sale document ("Proposta de Venda"): the place
// and date line, four lines for the addressee, an opening and a closing
// text around the document's items. "Novo" starts a letter with the shop's
// defaults (the opening and closing texts of "Proposta1.txt" and
// "Proposta2.txt" in the program folder), "&Gravar" stores it, "&Imprimir"
// previews it; the arrows move between the document's letters. Opened by
// the sale screen's "&Proposta" with the property CodOrcamento.
#include "reports/RelatorioPagina.h"
#include "sales/document/logic/ImpressosVenda.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TFrmQrpProposta : public QDialog {
    Q_OBJECT
public:
    explicit TFrmQrpProposta(QWidget *parent = nullptr);

    QLineEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5;
    QPlainTextEdit *DBRichEdit1, *DBRichEdit2;
    QTableWidget *DBGrid1;
    QPushButton *BitBtn4, *BitBtn1, *BitBtn2, *BitBtn3, *BtnAnterior, *BtnProximo;
    QLabel *LblCodigo;

    void BitBtn4Click(); // "Novo"
    void BitBtn1Click(); // "&Gravar"
    void BitBtn2Click(); // "&Imprimir"

    // The letter as typed.
    ImpressosVenda::Proposta proposta() const;
    // The letter's print.
    static Relatorio::Definicao relatorio(const ImpressosVenda::Documento &d, const ImpressosVenda::Proposta &p,
                                          bool logomarca, const QImage &logo = {});

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carrega();
    void mostra(int indice);
    void guardaAtual();

    int m_codOrcamento = 0;
    ImpressosVenda::Documento m_doc;
    std::vector<ImpressosVenda::Proposta> m_cartas;
    int m_atual = -1;
    bool m_carregado = false;
};
