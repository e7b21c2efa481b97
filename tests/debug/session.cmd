break 8
break put
b *11
break buttons.zsf:10
break 2
break nothere
break other.zsf:7
frobnicate
stack
continue
stack
step
s
stack
finish
next
delete 2
delete 9
step
input 0010
n
continue
next
stack
c
step
