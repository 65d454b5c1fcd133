# bash completion for kumiban-cli                                              -*- shell-script -*-

# The commands, each command's options, what follows an option that takes a value (a list of words,
# @file for a path, @none for a value typed by hand) and the kinds of a command's paths in order
# (@file or @dir).
_kumiban_cli_commands="convert dump export"
declare -gA _kumiban_cli_options=(
    [convert]="--default-date --lenient --report --quiet"
    [dump]="--usi --check"
    [export]="--to --encoding --name --force"
)
declare -gA _kumiban_cli_values=(
    [--default-date]=@none [--report]="@file -"
    [--to]="kif ki2 csa usi" [--encoding]="sjis utf8" [--name]=@none
)
declare -gA _kumiban_cli_paths=([convert]="@file @file" [dump]="@file" [export]="@file @dir")

_kumiban_cli_complete_paths() {  # KIND WORD: files (and folders on the way) or folders
    compopt -o filenames 2>/dev/null
    if [[ $1 == @dir ]]; then
        mapfile -t COMPREPLY < <(compgen -d -- "$2")
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$2")
    fi
}

_kumiban_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$_kumiban_cli_commands --help --version" -- "$cur")
        return
    fi
    local command=${COMP_WORDS[1]} i word values kinds
    [[ -n $command && -n ${_kumiban_cli_options[$command]+set} ]] || return
    read -ra kinds <<<"${_kumiban_cli_paths[$command]}"
    # Count the paths before the word, skipping options and their values.
    local path=0 after_option=""
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $after_option ]]; then
            after_option=""
        elif [[ $word == -?* ]]; then
            [[ $word != *=* && -n ${_kumiban_cli_values[$word]+set} ]] && after_option=$word
        else
            ((path++))
        fi
    done
    if [[ -n $after_option ]]; then
        values=${_kumiban_cli_values[$after_option]}
        case $values in
            @none) ;;
            @file*)
                _kumiban_cli_complete_paths @file "$cur"
                [[ - == "$cur"* ]] && [[ $values == *" -" ]] && COMPREPLY+=(-)
                ;;
            *) mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur") ;;
        esac
        return
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${_kumiban_cli_options[$command]} --help" -- "$cur")
    elif ((path < ${#kinds[@]})); then
        _kumiban_cli_complete_paths "${kinds[path]}" "$cur"
    fi
}
complete -F _kumiban_cli kumiban-cli
