#!/bin/sh
# Makes the key pair that signs the till's fiscal files (the EAD line) for a
# new installation.
#
#   scripts/gera-chave-paf.sh ARQUIVO
#
# writes the private key (RSA 1024 bits, PEM) to ARQUIVO, readable by its
# owner only, and prints the public key on the standard output: the modulus
# in 256 hexadecimal digits, to be stored in NEXT.CHAVE_PUBLICA. Then name
# the key file in "vendral.ini":
#
#   [PAF]
#   CHAVE=ARQUIVO
#
# An existing ARQUIVO is never overwritten.
set -eu

if [ $# -ne 1 ] || [ -z "$1" ]; then
    echo "uso: $0 ARQUIVO-DA-CHAVE" >&2
    exit 2
fi
chave=$1
if [ -e "$chave" ]; then
    echo "$chave já existe: nada foi feito." >&2
    exit 1
fi

umask 077
openssl genrsa -out "$chave" 1024 2>/dev/null
chmod 600 "$chave"
modulo=$(openssl rsa -in "$chave" -noout -modulus | sed 's/^Modulus=//')

cat >&2 <<FIM
Chave privada gravada em $chave (legível só pelo dono).
Em vendral.ini, seção [PAF]:  CHAVE=$chave
No banco da loja:  UPDATE NEXT SET CHAVE_PUBLICA = '<a chave pública abaixo>';
FIM
echo "$modulo"
