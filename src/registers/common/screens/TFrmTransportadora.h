#pragma once
// Carriers (TRANSPORTADORA; the placeholder row 0 stays hidden): record page
// with the document checks, search page over the table by initials.
#include "ui/TFrmCadastroBase.h"
#include "reports/RelatorioPagina.h"

class QLineEdit;
class QTabWidget;

class TFrmTransportadora : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmTransportadora(QWidget *parent = nullptr);

    // The carrier listing behind "&Imprimir".
    Relatorio::Definicao listagem() const;

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QLineEdit *Edit1;
    QPushButton *BitBtn5;

public slots:
    // "Voltar": the first carrier whose name starts with the typed initials.
    void BitBtn5Click();

protected:
    void novoRegistro() override;
    void editaRegistro() override;
    void localiza() override;
    void imprime() override;
};
