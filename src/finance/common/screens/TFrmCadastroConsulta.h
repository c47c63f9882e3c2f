#pragma once
// What the transaction and sale-plan registers share: the two-page register
// of ui (a record page and a search page whose list the navigation follows)
// whose search lists every row by code, or the rows whose description starts
// with what is typed; "Voltar" says so when the chosen row is gone, "&Por
// Código" asks for the numeric key, and a navigation button brings the record
// page to the front.
#include "ui/register/TFrmCadastroComPesquisa.h"

class TFrmCadastroConsulta : public TFrmCadastroComPesquisa {
    Q_OBJECT
protected:
    TFrmCadastroConsulta(const Definicao &definicao, const Textos &textos, QWidget *parent);
    // What these registers are declared with: screen 6, no function keys,
    // buttons on the right, "Consulta &Nome ", two pairs a line, a new row
    // on show when the parameters say so, and their save and delete words.
    static Definicao definicaoConsulta(const QString &tabela, const QString &chave, const QString &titulo,
                                       const QString &tituloListagem);

    void pesquisa(const QString &digitado) override;
    void listaAoAbrir() override;
    void listaAoVoltar() override;
    bool localizaCodigo(const QString &digitado) override;
};
