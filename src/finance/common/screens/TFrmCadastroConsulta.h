#pragma once
// What the transaction and sale-plan registers share: a record page
// "C&adastro" and a search page whose list (every row by code, or the rows
// whose description starts with what is typed) the navigation follows;
// "Consulta &Nome " opens the search page (warning first while a row is
// edited), "Voltar" or leaving the grid brings the record to the grid's row,
// "&Por Código" asks for a code; only "&Primeiro" and "&Ultimo" navigate,
// and closing drops a row not saved.
#include "ui/TFrmCadastroBase.h"

class QLineEdit;
class QTabWidget;

class TFrmCadastroConsulta : public TFrmCadastroBase {
    Q_OBJECT
public:
    struct Textos {
        QString paginaConsulta;    // caption of the search page
        QString rotuloPesquisa;    // label of the search box
        QString perguntaCodigo;    // prompt of "&Por Código"
        QString codigoNaoEncontrado;
        QString voltarNaoEncontrado;
    };

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QLineEdit *Edit1;
    QPushButton *BtnVoltar; // "Voltar"
    QPushButton *BitBtn14; // "&Por Código"

public slots:
    void BtnVoltarClick();
    void BitBtn14Click();

protected:
    TFrmCadastroConsulta(const Definicao &definicao, const Textos &textos, QWidget *parent);
    // What these registers are declared with: screen 6, no function keys,
    // buttons on the right, "Consulta &Nome ", two pairs a line, a new row
    // on show when the parameters say so, and their save and delete words.
    static Definicao definicaoConsulta(const QString &tabela, const QString &chave, const QString &titulo,
                                       const QString &tituloListagem);

    // The fields go into this grid of the record page.
    Form::Campos &camposRegistro() { return m_campos; }
    // Lays the form out after the fields and the grid's columns.
    void montaConsulta();

    void novoRegistro() override;
    void localiza() override;
    bool localizaEmEdicao() override;
    void navega(QObject *clicado) override;
    bool podeFechar() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostraPesquisa();
    bool voltaDaPesquisa(bool avisa);

    Textos m_textos;
    Form::Campos m_campos;
    ListaPesquisa *m_lista;
};
