# Its variables are for the scripts that source it.
# shellcheck shell=bash disable=SC2034
# The identity lab, to be sourced: local servers for each verdict of the identity test, with
# certificates from a test CA that only a private mount namespace trusts. Nothing leaves the
# machine: the servers listen on loopback addresses inside a private network namespace.
#
#   source scripts/identity-lab.sh
#   identity_lab_setup DIR PROGRAM      certificates, the trust bundle, a catalogue and a
#                                       location database (built by the native command line
#                                       PROGRAM) in DIR, made once, outside
#   identity_lab_run DIR COMMAND...     runs COMMAND in a private network and mount namespace:
#                                       loopback up, the bundle over the system's, the servers
#                                       listening; returns COMMAND's status (needs root)
#
# Entry 1 (port 443, names lab.test, www.lab.test, api.lab.test) lists one address per verdict,
# entry 2 (port 80) the HTTP ones; IDENTITY_LAB_VERDICTS maps each address to the verdict the
# test must give it. With IDENTITY_LAB_SERVERS set, identity_lab_run starts those listeners
# (ADDRESS:PORT=KIND, see scripts/identity_lab_servers.py) instead of the lab's, and with
# IDENTITY_LAB_WORKERS=N, N copies of the servers share the connections.

IDENTITY_LAB_SCRIPTS=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
IDENTITY_LAB_NAMES="lab.test,www.lab.test,api.lab.test"
# Listed out of order, so that the order of the output is the program's.
declare -A IDENTITY_LAB_VERDICTS=(
    [127.20.0.16]=no_answer [127.20.0.12]=wrong_name [127.20.0.13]=untrusted
    [127.20.0.18]=not_checked [127.20.0.14]=expired [127.20.0.17]=partial
    [127.20.0.15]=no_tls [127.20.0.11]=serves
    [127.20.0.22]=no_http [127.20.0.23]=not_checked [127.20.0.21]=answers_http
)
IDENTITY_LAB_LISTENERS=(
    127.20.0.11:443=all 127.20.0.12:443=other 127.20.0.13:443=self-signed
    127.20.0.14:443=expired 127.20.0.15:443=not-tls 127.20.0.16:443=silent
    127.20.0.17:443=partial 127.20.0.21:80=http 127.20.0.22:80=not-http
)
IDENTITY_LAB_TLS_ADDRESSES="127.20.0.16,127.20.0.12,127.20.0.13,127.20.0.18,127.20.0.14,\
127.20.0.17,127.20.0.15,127.20.0.11"
IDENTITY_LAB_HTTP_ADDRESSES="127.20.0.22,127.20.0.23,127.20.0.21"

# A certificate of the lab CA for the DNS names given ("a.test,b.test"), valid from START to
# END (openssl ca's YYYYMMDDHHMMSSZ) or for 30 days from now.
identity_lab_issue() {
    local dir=$1 name=$2 names=$3 start=${4:-} end=${5:-}
    local san=""
    IFS=, read -ra list <<<"$names"
    for n in "${list[@]}"; do san+="${san:+,}DNS:$n"; done
    printf 'subjectAltName=%s\nbasicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' \
        "$san" >"$dir/$name.ext"
    openssl req -new -key "$dir/leaf.key" -subj "/CN=${list[0]}" -out "$dir/$name.csr" 2>/dev/null
    local dates=(-days 30)
    [[ -z "$start" ]] || dates=(-startdate "$start" -enddate "$end")
    openssl ca -batch -notext -config "$dir/ca.cnf" -in "$dir/$name.csr" -out "$dir/$name.pem" \
        -extfile "$dir/$name.ext" "${dates[@]}" 2>/dev/null
}

identity_lab_setup() {
    local dir=$1 program=$2
    mkdir -p "$dir/issued"
    : >"$dir/index.txt"
    echo 1000 >"$dir/serial"
    cat >"$dir/ca.cnf" <<CONFIG
[ca]
default_ca = lab
[lab]
database = $dir/index.txt
new_certs_dir = $dir/issued
serial = $dir/serial
certificate = $dir/ca.pem
private_key = $dir/ca.key
default_md = sha256
policy = any_name
unique_subject = no
[any_name]
commonName = supplied
CONFIG
    # P-256 keys: cheap for a server that makes a thousand handshakes at once, and verified by
    # OpenSSL and by Schannel under Wine alike.
    for key in ca leaf; do
        openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$dir/$key.key" \
            2>/dev/null
    done
    openssl req -x509 -new -key "$dir/ca.key" -subj "/CN=Quorvi identity lab CA" -days 30 \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
        -out "$dir/ca.pem" 2>/dev/null
    identity_lab_issue "$dir" all "lab.test,*.lab.test"
    identity_lab_issue "$dir" other "other.test"
    identity_lab_issue "$dir" some "lab.test,www.lab.test"
    identity_lab_issue "$dir" expired "$IDENTITY_LAB_NAMES" 20200101000000Z 20210101000000Z
    openssl req -x509 -new -key "$dir/leaf.key" -subj "/CN=lab.test" -days 30 \
        -addext "subjectAltName=DNS:lab.test,DNS:*.lab.test" -out "$dir/self-signed.pem" 2>/dev/null
    for name in all other some expired self-signed; do
        [[ -s "$dir/$name.pem" ]] || { echo "identity lab: no certificate $name" >&2; return 1; }
    done
    cat /etc/ssl/certs/ca-certificates.crt "$dir/ca.pem" >"$dir/bundle.crt"

    cat >"$dir/catalogue.ini" <<CATALOGUE
[quorvi]
Group=Identity lab
[language]
Process_EN=Measuring...
Process_SC=测速中...
Time_Out_EN=Time out
Time_Out_TCP_EN=Connection failed
Time_Out_TCP_SC=连接失败
[Identity lab]
ZH=身份实验
ID=1,2
1=Lab service|实验服务|$IDENTITY_LAB_TLS_ADDRESSES|$IDENTITY_LAB_NAMES|One address per verdict.|每种结果一个地址。|443
2=Lab pages|实验网页|$IDENTITY_LAB_HTTP_ADDRESSES|lab.test|Plain HTTP.|明文HTTP。|80
#end_quorvi
CATALOGUE
    # The check locates its rows, so it needs a location database; a one-range one will do.
    echo "0,4294967295,US" >"$dir/geoip"
    echo '{"3166-1": [{"alpha_2": "US", "name": "United States"}]}' >"$dir/iso.json"
    "$program" ipdb build --out "$dir/quorvi_IP.dat" --geoip "$dir/geoip" \
        --iso-codes "$dir/iso.json" >/dev/null
}

# Inside the namespaces (identity_lab_run starts it there).
identity_lab_inside() {
    local dir=$1
    shift
    ip link set lo up
    mount --bind "$dir/bundle.crt" /etc/ssl/certs/ca-certificates.crt
    local listeners=("${IDENTITY_LAB_LISTENERS[@]}")
    [[ -z "${IDENTITY_LAB_SERVERS:-}" ]] || read -ra listeners <<<"$IDENTITY_LAB_SERVERS"
    local servers=() worker
    for worker in $(seq "${IDENTITY_LAB_WORKERS:-1}"); do
        rm -f "$dir/ready.$worker"
        python3 "$IDENTITY_LAB_SCRIPTS/identity_lab_servers.py" "$dir" "$dir/ready.$worker" \
            "${listeners[@]}" &
        servers+=($!)
    done
    local ready=0
    for _ in $(seq 400); do
        ready=$(find "$dir" -maxdepth 1 -name 'ready.*' | wc -l)
        ((ready < ${#servers[@]})) || break
        sleep 0.05
    done
    if ((ready < ${#servers[@]})); then
        echo "identity lab: the servers did not start" >&2
        kill "${servers[@]}" 2>/dev/null
        return 1
    fi
    local status=0
    "$@" || status=$?
    kill "${servers[@]}" 2>/dev/null
    wait "${servers[@]}" 2>/dev/null
    return "$status"
}

identity_lab_run() {
    local dir=$1
    shift
    IDENTITY_LAB_SERVERS="${IDENTITY_LAB_SERVERS:-}" \
        IDENTITY_LAB_WORKERS="${IDENTITY_LAB_WORKERS:-1}" unshare --net --mount --propagation private -- bash -c \
        'source "$1/identity-lab.sh" && shift && identity_lab_inside "$@"' \
        identity-lab "$IDENTITY_LAB_SCRIPTS" "$dir" "$@"
}
