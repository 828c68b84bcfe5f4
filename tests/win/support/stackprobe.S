/* int stackBytesRemoved(const void* fn, const DWORD* args, int count)
   Pushes args right to left, calls fn and returns how far the stack pointer
   moved back: 4 * count for a function that removes its own arguments. */
    .text
    .globl _stackBytesRemoved
_stackBytesRemoved:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 16(%ebp), %ecx
    movl 12(%ebp), %edx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 1b
2:  movl %esp, %esi
    call *8(%ebp)
    movl %esp, %eax
    subl %esi, %eax
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
