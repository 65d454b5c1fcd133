# bash completion for kumiban-cli                                              -*- shell-script -*-

# The commands, each command's options, what follows an option that takes a value (a list of words,
# @file for a path, @none for a value typed by hand; "COMMAND OPTION" where the option takes other
# values in another command) and the kinds of a command's paths in order (@file or @dir; the last kind
# ending in ... stands for any number of paths).
_kumiban_cli_commands="convert dump export find merge"
declare -gA _kumiban_cli_options=(
    [convert]="--default-date --lenient --report --append --threads --quiet"
    [dump]="--usi --check"
    [export]="--to --encoding --name --force --games"
    [find]="--player --first --second --from --to --result --position --moves --numbers"
    [merge]=""
)
declare -gA _kumiban_cli_values=(
    [--default-date]=@none [--report]="@file -" [--threads]=@none
    [--to]="kif ki2 csa usi" [--encoding]="sjis utf8" [--name]=@none [--games]="@none"
    [--player]=@none [--first]=@none [--second]=@none [--from]=@none ["find --to"]=@none
    [--result]="first second none" [--position]=@none [--moves]=@none
)
declare -gA _kumiban_cli_paths=([convert]="@file @file" [dump]="@file" [export]="@file @dir" [find]="@file"
                                [merge]="@file @file...")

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
    # An option's values: those it takes in this command, else those it takes in every command.
    _kumiban_cli_values_of() {
        if [[ -n ${_kumiban_cli_values["$command $1"]+set} ]]; then values=${_kumiban_cli_values["$command $1"]}
        elif [[ -n ${_kumiban_cli_values[$1]+set} ]]; then values=${_kumiban_cli_values[$1]}
        else return 1; fi
    }
    # Count the paths before the word, skipping options and their values.
    local path=0 after_option=""
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $after_option ]]; then
            after_option=""
        elif [[ $word == -?* ]]; then
            [[ $word != *=* ]] && _kumiban_cli_values_of "$word" && after_option=$word
        else
            ((path++))
        fi
    done
    if [[ -n $after_option ]]; then
        _kumiban_cli_values_of "$after_option"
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
        _kumiban_cli_complete_paths "${kinds[path]%...}" "$cur"
    elif ((${#kinds[@]} > 0)) && [[ ${kinds[-1]} == *... ]]; then
        _kumiban_cli_complete_paths "${kinds[-1]%...}" "$cur"
    fi
}
complete -F _kumiban_cli kumiban-cli
