# Steps of scripts/run-pos.sh, in functions of their own (sourced by it and
# by the tests).

# aponta_confp PASTA NOME: the key CONFIG/NAME of PASTA/Confp.ini holds NOME.
# As the programs' own INI writer does: section and key names match without
# regard to case; only that line changes (or one line is added at the end of
# the section, or the section at the end of the file); every other byte, the
# line ends (CR LF or LF) and a last line without its end stay as they were;
# a file that already says so is not touched. Further NAME lines of the
# section (left by earlier versions of this script) go.
aponta_confp() {
  local ini="$1/Confp.ini"
  if [ ! -s "$ini" ]; then
    printf '[CONFIG]\r\nNAME=%s\r\n' "$2" >"$ini"
    return
  fi
  local quebra=0 cr=1 r=0
  [ -n "$(tail -c1 "$ini")" ] || quebra=1
  # The file's line end: that of its first line.
  head -n1 "$ini" | grep -q $'\r$' || cr=0
  VENDRAL_NOME_BANCO="$2" awk -v quebra="$quebra" -v usacr="$cr" '
    function limpa(t) { sub(/\r$/, "", t); gsub(/^[ \t]+|[ \t]+$/, "", t); return t }
    { L[++n] = $0 }
    END {
      nome = ENVIRON["VENDRAL_NOME_BANCO"]
      cr = usacr ? "\r" : ""
      dentro = 0; chave = 0; ultimo = 0; tem = 0; muda = 0
      for (i = 1; i <= n; i++) {
        t = limpa(L[i])
        if (t ~ /^\[/ && t ~ /\]$/) {
          s = substr(t, 2, length(t) - 2); gsub(/^[ \t]+|[ \t]+$/, "", s)
          # Only the first [CONFIG] section counts.
          dentro = toupper(s) == "CONFIG" && !tem
          if (dentro) { tem = 1; ultimo = i }
          continue
        }
        if (!dentro || t == "" || t ~ /^[;#]/)
          continue
        ultimo = i
        p = index(t, "=")
        if (p == 0) continue
        k = substr(t, 1, p - 1); gsub(/[ \t]+$/, "", k)
        if (toupper(k) != "NAME") continue
        if (!chave) {
          chave = i
          v = substr(t, p + 1); gsub(/^[ \t]+/, "", v)
          if (v != nome) { L[i] = "NAME=" nome cr; muda = 1 }
        } else {
          apaga[i] = 1; muda = 1
        }
      }
      if (!chave) {
        muda = 1
        if (tem) {
          for (i = n; i > ultimo; i--) L[i + 1] = L[i]
          L[ultimo + 1] = "NAME=" nome cr
          n++
        } else {
          L[++n] = "[CONFIG]" cr
          L[++n] = "NAME=" nome cr
          quebra = 1
        }
      }
      if (!muda) exit 3
      primeira = 1
      for (i = 1; i <= n; i++) {
        if (i in apaga) continue
        if (!primeira) printf "\n"
        printf "%s", L[i]
        primeira = 0
      }
      if (quebra) printf "\n"
    }' "$ini" >"$ini.novo" || r=$?
  if [ "$r" = 3 ]; then
    rm -f "$ini.novo"
    return 0
  fi
  if [ "$r" != 0 ]; then
    rm -f "$ini.novo"
    echo "Não foi possível gravar $ini." >&2
    return 1
  fi
  chmod --reference="$ini" "$ini.novo" 2>/dev/null || true
  mv "$ini.novo" "$ini"
}

# pastas_tef_padrao PASTA: a "Confp.ini" without a [TEF] section gets one
# with the parameter screen's eight folders, a request and a response
# folder of its own for each card manager (a missing key would make all
# eight "C:\", one folder for requests and answers, which the till
# refuses). A section already there, any of its keys set or not, is left as
# the shop wrote it; the rest of the file stays byte for byte, in its own
# line ends.
pastas_tef_padrao() {
  local ini="$1/Confp.ini" cr=$'\r'
  if [ -s "$ini" ]; then
    if tr -d '\r' <"$ini" | grep -qiE '^[[:space:]]*\[[[:space:]]*TEF[[:space:]]*\][[:space:]]*$'; then
      return 0
    fi
    head -n1 "$ini" | grep -q $'\r$' || cr=""
    [ -z "$(tail -c1 "$ini")" ] || printf '%s\n' "$cr" >>"$ini"
  fi
  {
    printf '[TEF]%s\n' "$cr"
    printf 'TEF_DIAL_REQ=C:\\TEF_DIAL\\REQ\\%s\n' "$cr"
    printf 'TEF_DIAL_RESP=C:\\TEF_DIAL\\RESP\\%s\n' "$cr"
    printf 'CREDI_SHOP_REQ=C:\\TEF_CSHP\\REQ\\%s\n' "$cr"
    printf 'CREDI_SHOP_RESP=C:\\TEF_CSHP\\RESP\\%s\n' "$cr"
    printf 'HIPER_REQ=C:\\HIPERTEF\\REQ\\%s\n' "$cr"
    printf 'HIPER_RESP=C:\\HIPERTEF\\RESP\\%s\n' "$cr"
    printf 'TECBAN_REQ=C:\\TEF_DISC\\REQ\\%s\n' "$cr"
    printf 'TECBAN_RESP=C:\\TEF_DISC\\RESP\\%s\n' "$cr"
  } >>"$ini" || { echo "Não foi possível gravar $ini." >&2; return 1; }
}

# entrega_banco ARQUIVO: the shop database belongs to the database server's
# user and group, and to nobody else (mode 660); its folders let the server
# reach it (search only, no listing).
entrega_banco() {
  local banco="$1" sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo -n"
  if ! id firebird >/dev/null 2>&1; then
    echo "O usuário do servidor Firebird (firebird) não existe." >&2
    return 1
  fi
  if ! $sudo chown firebird:firebird "$banco" || ! $sudo chmod 0660 "$banco"; then
    echo "Não foi possível entregar $banco ao usuário do servidor Firebird (é preciso sudo)." >&2
    return 1
  fi
  local d
  d="$(dirname "$banco")"
  while [ "$d" != "/" ]; do
    $sudo chmod o+x "$d" 2>/dev/null || true
    d="$(dirname "$d")"
  done
}
