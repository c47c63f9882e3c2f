# Steps of scripts/test.sh, in functions of their own (sourced by it and by
# the tests).

# falhas_so_do_rastreador PASTA: true when every test program that failed in
# the last CTest run of the build folder PASTA failed only because the leak
# checker's tracer died as the program exited ("Tracer caught signal", after
# every test passed): no failed test, no sanitizer report, no time-out in
# its output. False when nothing failed or any failure is something else.
falhas_so_do_rastreador() {
  local temp="$1/Testing/Temporary"
  [ -s "$temp/LastTestsFailed.log" ] && [ -f "$temp/LastTest.log" ] || return 1
  awk -v lista="$temp/LastTestsFailed.log" '
    BEGIN {
      while ((getline l < lista) > 0) {
        sub(/\r$/, "", l)
        sub(/^[0-9]+:/, "", l)
        if (l != "") { falhou[l] = 1; n++ }
      }
    }
    /^[0-9]+\/[0-9]+ Test: / { nome = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", nome); next }
    nome != "" && (nome in falhou) {
      if (index($0, "Tracer caught signal")) rastreador[nome] = 1
      if (index($0, "[  FAILED  ]") || index($0, "ERROR: AddressSanitizer") || index($0, "ERROR: LeakSanitizer") \
          || index($0, "runtime error:") || index($0, "***Timeout") || index($0, "Test timeout"))
        outra[nome] = 1
    }
    END {
      if (!n) exit 1
      for (t in falhou)
        if (!(t in rastreador) || (t in outra)) exit 1
      exit 0
    }' "$temp/LastTest.log"
}
